/*
 * Prints the corpus report: an introduction, one Markdown table and a note for readers whose
 * decodes were stopped. Every row has the same shape, a label and an images cell followed by four
 * blocks of one cell per reader: upright reads, rotated reads, misreads and rotated misreads.
 * Folder, angle, timing and memory rows all go into this one table, so those without figures for a
 * block pad it, and a new block has to be added to the header and to each row builder.
 */
#include "bench/report_table.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "bench/markdown_table.h"

namespace vantry::bench {
namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
constexpr double kKiBPerMiB = 1024.0;
constexpr double kPercent = 100.0;
constexpr const char* kNone = "–";

std::string fixed(double value, int decimals) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

std::string countOf(unsigned count, unsigned total) {
    if (total == 0) return kNone;
    return std::to_string(count) + " (" + fixed(kPercent * count / total, 0) + "%)";
}

// Takes a copy because nth_element reorders the values, and the caller's list should keep its
// order. No values give 0.
double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const std::size_t middle = values.size() / 2;
    // A full sort is not needed: this puts the upper middle value in place with nothing larger
    // before it, so for an even count the lower middle is the largest of the front part. For 5, 1,
    // 4, 2 the upper is 4, the lower 2 and the median 3.
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
    const double upper = values[middle];
    if (values.size() % 2 != 0) return upper;
    const double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
    return (lower + upper) / 2;
}

double total(const std::vector<double>& values) { return std::accumulate(values.begin(), values.end(), 0.0); }

Row header(const RunInfo& info) {
    Row row{"folder", "images"};
    const std::string rotated = "rotated x" + std::to_string(info.angles.size()) + ": ";
    const std::array<std::string, 4> groups{"read: ", rotated, "misreads: ", "misreads rotated: "};
    for (const std::string& group : groups) {
        for (std::size_t r = 0; r < kReaderCount; ++r) row.push_back((r == 0 ? group : "") + info.names[r]);
    }
    return row;
}

Row folderRow(const FolderTally& folder) {
    std::string images = std::to_string(folder.images);
    if (folder.unreadable != 0) images += " (" + std::to_string(folder.unreadable) + " unreadable)";
    Row row{folder.name, images};
    // A false-positives folder has no expected text to read, so both read blocks show a dash,
    // while its misreads are still counted below.
    for (const ReaderCounts& c : folder.counts) row.push_back(folder.falsePositives ? kNone : countOf(c.read, folder.images));
    for (const ReaderCounts& c : folder.counts) {
        row.push_back(folder.falsePositives ? kNone : countOf(c.readRotated, folder.rotatedImages));
    }
    for (const ReaderCounts& c : folder.counts) row.push_back(std::to_string(c.misreads));
    for (const ReaderCounts& c : folder.counts) row.push_back(std::to_string(c.misreadsRotated));
    return row;
}

// The turned copies of one angle: read and misread columns of the turned copies only.
Row angleRow(const FolderTally& angle) {
    Row row{angle.name, std::to_string(angle.rotatedImages)};
    // Fills the upright block with dashes, and the second resize does the same for upright
    // misreads, so the rotated figures land under their own headings.
    row.resize(row.size() + kReaderCount, kNone);
    for (const ReaderCounts& c : angle.counts) row.push_back(countOf(c.readRotated, angle.rotatedImages));
    row.resize(row.size() + kReaderCount, kNone);
    for (const ReaderCounts& c : angle.counts) row.push_back(std::to_string(c.misreadsRotated));
    return row;
}

FolderTally sum(const std::vector<FolderTally>& folders, bool falsePositives, const std::string& name) {
    FolderTally all;
    all.name = name;
    all.falsePositives = falsePositives;
    for (const FolderTally& f : folders) {
        // Barcode and false-positives folders are never mixed in one total. If no folder is of the
        // wanted kind, the counts stay zero and countOf shows a dash instead of dividing by zero.
        if (f.falsePositives != falsePositives) continue;
        all.images += f.images;
        all.rotatedImages += f.rotatedImages;
        all.unreadable += f.unreadable;
        for (std::size_t r = 0; r < kReaderCount; ++r) {
            all.counts[r].read += f.counts[r].read;
            all.counts[r].readRotated += f.counts[r].readRotated;
            all.counts[r].misreads += f.counts[r].misreads;
            all.counts[r].misreadsRotated += f.counts[r].misreadsRotated;
        }
    }
    return all;
}

// A row of per-reader figures in the upright and rotated read columns.
Row figureRow(const std::string& label, const std::string& images, const std::array<std::string, kReaderCount>& upright,
              const std::array<std::string, kReaderCount>& rotated) {
    Row row{label, images};
    row.insert(row.end(), upright.begin(), upright.end());
    row.insert(row.end(), rotated.begin(), rotated.end());
    // Blank cells for the two misread blocks, which bring the row to the header's width.
    row.resize(row.size() + 2 * kReaderCount, "");
    return row;
}

using Figures = std::array<std::string, kReaderCount>;

Figures each(const std::array<std::vector<double>, kReaderCount>& times, double (*of)(const std::vector<double>&),
             double scale, int decimals) {
    Figures figures;
    // The times are in seconds; the scale picks the unit printed. A median of 0.0123 with a scale
    // of 1000 and one decimal becomes "12.3".
    for (std::size_t r = 0; r < kReaderCount; ++r) figures[r] = fixed(of(times[r]) * scale, decimals);
    return figures;
}

// Reader base's figure over each reader's: below 1 it is faster.
Figures ratios(const std::array<std::vector<double>, kReaderCount>& times, double (*of)(const std::vector<double>&),
               std::size_t base) {
    Figures figures;
    const double vantry = of(times[base]);
    for (std::size_t r = 0; r < kReaderCount; ++r) {
        // With 0.02 s for the base and 0.05 s for a reader the cell is 0.40. A reader without any
        // time gives a dash, as the division would have no meaning; the base's own cell is 1.00
        // when it has times.
        const double peer = of(times[r]);
        figures[r] = peer > 0 ? fixed(vantry / peer, 2) : kNone;
    }
    return figures;
}

// median takes its values by copy, so its type does not fit the function pointer that each and
// ratios expect; this wrapper does.
double medianOf(const std::vector<double>& values) { return median(values); }

std::vector<Row> timingRows(const Timing& timing) {
    // The counts are taken from the first reader's lists and stand for the whole row, upright
    // before rotated.
    const std::string images = std::to_string(timing.upright[0].size()) + " / " + std::to_string(timing.rotated[0].size());
    // The last argument of ratios is the base reader's index: 0 has to be the --fast reader and 1
    // the thorough one, or the labels of these rows no longer match their figures.
    return {
        figureRow("median ms per image", images, each(timing.upright, medianOf, kMillisecondsPerSecond, 1),
                  each(timing.rotated, medianOf, kMillisecondsPerSecond, 1)),
        figureRow("total s", images, each(timing.upright, total, 1.0, 2), each(timing.rotated, total, 1.0, 2)),
        figureRow("Vantry --fast / reader, median", "", ratios(timing.upright, medianOf, 0),
                  ratios(timing.rotated, medianOf, 0)),
        figureRow("Vantry --fast / reader, total", "", ratios(timing.upright, total, 0), ratios(timing.rotated, total, 0)),
        figureRow("Vantry thorough / reader, median", "", ratios(timing.upright, medianOf, 1),
                  ratios(timing.rotated, medianOf, 1)),
        figureRow("Vantry thorough / reader, total", "", ratios(timing.upright, total, 1), ratios(timing.rotated, total, 1)),
    };
}

Row memoryRow(const Memory& memory) {
    Figures figures;
    for (std::size_t r = 0; r < kReaderCount; ++r) figures[r] = fixed(static_cast<double>(memory.reader[r]) / kKiBPerMiB, 1);
    // The readers' peaks use the upright block. The whole run's figure is put in the first cell of
    // the rotated block for want of a column of its own and has nothing to do with rotation.
    return figureRow("peak memory MiB", "load only " + fixed(static_cast<double>(memory.baseline) / kKiBPerMiB, 1), figures,
                     Figures{"whole run " + fixed(static_cast<double>(memory.wholeRun) / kKiBPerMiB, 1), "", ""});
}

}  // namespace

void printTable(std::ostream& out, const RunInfo& info, const std::vector<FolderTally>& folders,
                const std::vector<FolderTally>& angles, const Timing& timing, const Memory& memory) {
    out << "Corpus " << info.root << ", " << info.date << ", commit " << info.commit << ".\n";
    out << "Rotated copies: every image turned by";
    for (double a : info.angles) out << ' ' << fixed(a, 0);
    out << " degrees on white. Timing: median of " << info.repeats
        << " decodes per image, the readers taking turns; speed rows use the read columns (upright | rotated).\n";
    out << "read: images read with the expected text, each reader set to the folder's symbology. misreads: results"
           " whose text is not the expected one with every 1-D symbology enabled (on falsepositives-*: every result).\n\n";
    std::vector<Row> rows{header(info)};
    for (const FolderTally& f : folders) rows.push_back(folderRow(f));
    // Both totals are summed from the folders alone; the angle rows that follow are not added in,
    // so turned copies are not counted twice.
    rows.push_back(folderRow(sum(folders, false, "all barcode folders")));
    rows.push_back(folderRow(sum(folders, true, "all falsepositives")));
    for (const FolderTally& angle : angles) rows.push_back(angleRow(angle));
    // The temporary list lives until the loop ends, so its rows can be moved out instead of
    // copied.
    for (Row& row : timingRows(timing)) rows.push_back(std::move(row));
    rows.push_back(memoryRow(memory));
    printMarkdownTable(out, rows);
    for (std::size_t r = 0; r < kReaderCount; ++r) {
        if (info.abandoned[r] == 0) continue;
        out << "\n" << info.names[r] << ": " << info.abandoned[r]
            << " decodes stopped by an assertion failing inside the library; they count as reading nothing.\n";
    }
}

}  // namespace vantry::bench
