/*
 * Prints one set's tallies as a Markdown table, with a totals row and, for add-on sets, a
 * paragraph of extra counts. A row holds a label, the image count, a block of reads and a block of
 * wrong results, both in the order of the reader names. header and tallyRow build these blocks
 * separately, so a change to one needs the same change in the other.
 */
#include "bench/render_table.h"

#include <cstdio>

#include "bench/markdown_table.h"

namespace vantry::bench {
namespace {

constexpr double kPercent = 100.0;

std::string countOf(unsigned count, unsigned total) {
    if (total == 0) return "-";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%u (%.0f%%)", count, kPercent * count / total);
    return buffer;
}

Row header(const std::array<std::string, kReaderCount>& names) {
    Row row{"symbology", "images"};
    // Just the first column of a block carries its prefix, which keeps the table narrow.
    for (std::size_t r = 0; r < kReaderCount; ++r) row.push_back((r == 0 ? "read: " : "") + names[r]);
    for (std::size_t r = 0; r < kReaderCount; ++r) row.push_back((r == 0 ? "wrong: " : "") + names[r]);
    return row;
}

// A reader's reads of the images it was set to read; "n/a" for none, and
// the count of those images when it was not all of them.
std::string readsOf(unsigned read, unsigned tried, unsigned images) {
    if (tried == 0) return "n/a";
    const std::string count = countOf(read, tried);
    if (tried == images) return count;
    // The percentage is of the images tried, not of all images. With 12 read of 40 tried out of 50
    // images, count is "12 (30%)"; its part from the space on is kept, giving "12 of 40 (30%)".
    return std::to_string(read) + " of " + std::to_string(tried) + count.substr(count.find(' '));
}

Row tallyRow(const std::string& label, const SymbolTally& tally) {
    Row row{label, std::to_string(tally.images)};
    for (std::size_t r = 0; r < kReaderCount; ++r) row.push_back(readsOf(tally.read[r], tally.tried[r], tally.images));
    for (unsigned wrong : tally.wrong) row.push_back(std::to_string(wrong));
    return row;
}

SymbolTally sum(const std::vector<SymbolTally>& symbols) {
    SymbolTally all;
    for (const SymbolTally& s : symbols) {
        all.images += s.images;
        for (std::size_t r = 0; r < kReaderCount; ++r) {
            // Summing tried apart from images lets the totals row judge a reader by the
            // symbologies it was set to.
            all.tried[r] += s.tried[r];
            all.read[r] += s.read[r];
            all.wrong[r] += s.wrong[r];
            all.withoutAddOn[r] += s.withoutAddOn[r];
            all.addOnAlone[r] += s.addOnAlone[r];
        }
    }
    return all;
}

}  // namespace

void printSetTable(std::ostream& out, const SetReport& report, const std::array<std::string, kReaderCount>& names) {
    out << "### " << report.title << "\n\n" << report.description << "\n\n";
    std::vector<Row> rows{header(names)};
    for (const SymbolTally& s : report.symbols) rows.push_back(tallyRow(std::string(symName(s.sym)), s));
    const SymbolTally all = sum(report.symbols);
    rows.push_back(tallyRow("all", all));
    printMarkdownTable(out, rows);
    out << '\n';
    if (report.addOns) {
        out << "Not read with the add-on but the main number read alone (neither read nor wrong):";
        for (std::size_t r = 0; r < kReaderCount; ++r) out << (r == 0 ? " " : ", ") << names[r] << ' ' << all.withoutAddOn[r];
        out << ". The add-on reported as a symbol of its own:";
        for (std::size_t r = 0; r < kReaderCount; ++r) out << (r == 0 ? " " : ", ") << names[r] << ' ' << all.addOnAlone[r];
        out << ".\n\n";
    }
}

}  // namespace vantry::bench
