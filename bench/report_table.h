// The one table the corpus benchmark prints: read rates per folder upright
// and rotated, misreads, speed and peak memory of the readers: Vantry's
// sweep alone (--fast), Vantry trying harder, zxing-cpp and ZBar.
#pragma once

#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace vantry::bench {

constexpr std::size_t kReaderCount = 4;

struct ReaderCounts {
    unsigned read = 0;             // upright images read with the expected text
    unsigned readRotated = 0;      // rotated copies read with the expected text
    unsigned misreads = 0;         // upright: results whose text is not the expected one
    unsigned misreadsRotated = 0;  // the same on the rotated copies
};

struct FolderTally {
    std::string name;
    bool falsePositives = false;
    unsigned images = 0;         // upright images scanned
    unsigned rotatedImages = 0;  // rotated copies scanned
    unsigned unreadable = 0;     // files that could not be loaded
    std::array<ReaderCounts, kReaderCount> counts{};
};

// Seconds per image of each reader: the median of the repeated decodes of
// one image, one entry per image.
struct Timing {
    std::array<std::vector<double>, kReaderCount> upright;
    std::array<std::vector<double>, kReaderCount> rotated;
};

// Peak resident memory in KiB: of a process that only loads and turns the
// images, of one that also runs each reader over them, and of the whole run.
struct Memory {
    long baseline = 0;
    std::array<long, kReaderCount> reader{};
    long wholeRun = 0;
};

struct RunInfo {
    std::string date;
    std::string commit;
    std::string root;
    unsigned repeats = 0;
    std::vector<double> angles;
    std::array<std::string, kReaderCount> names;
    std::array<unsigned, kReaderCount> abandoned{};  // reads given up on an internal failure of the reader
};

// angles: one tally per angle of the turned copies, over all folders.
void printTable(std::ostream& out, const RunInfo& info, const std::vector<FolderTally>& folders,
                const std::vector<FolderTally>& angles, const Timing& timing, const Memory& memory);

}  // namespace vantry::bench
