// Reads the corpus of real photographs with Vantry, zxing-cpp and ZBar, upright
// and turned, and prints how many each reads, how many it misreads, how fast
// and in how much memory.
//   corpus_bench [--repeats N] [--commit ID] [--no-memory] [--list] [--folder NAME]...
//                [--symbologies nine|every] CORPUS_DIR
// With --symbologies, every image is read (and timed) asking for every
// symbology: the nine, or every one Vantry reads; the misreads' count asks
// for the same.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "bench/expected_text.h"
#include "bench/readers.h"
#include "bench/report_table.h"

namespace vantry::bench {
namespace {

constexpr std::array kAngles{15.0, 30.0, 45.0, 60.0, 75.0};
constexpr unsigned kDefaultRepeats = 3;

struct Arguments {
    std::string root;
    std::string commit = "unknown";
    unsigned repeats = kDefaultRepeats;
    bool memory = true;
    bool list = false;  // each image's reads on the error stream
    std::vector<std::string> folders;  // empty: all
    // Every image read for every symbology rather than its folder's, and
    // whether that includes Vantry's symbologies after the nine.
    bool everyImageEverySymbology = false;
    bool beyondNine = false;
};

using Readers = std::array<std::unique_ptr<BenchReader>, kReaderCount>;

Readers makeReaders() {
    return {makeVantryReader(false), makeVantryReader(true), makeZxingReader(), makeZbarReader()};
}

// Each symbology's users' text conventions: Code 128 without its check
// character, Full ASCII for the folder of Full ASCII Code 39 symbols.
ReadSettings folderSettings(const CorpusFolder& folder) {
    ReadSettings settings;
    settings.only = folder.sym;
    settings.code39FullAscii = folder.name == "code39-2";
    settings.hideCode128Check = folder.sym == Sym::Code128;
    return settings;
}

ReadSettings everySymbology(ReadSettings settings) {
    settings.only = Sym::Other;
    return settings;
}

bool isExpected(const Read& read, const std::string& expected) { return comparableText(read.sym, read.text) == expected; }

unsigned countExpected(const std::vector<Read>& reads, const std::string& expected) {
    return static_cast<unsigned>(std::count_if(reads.begin(), reads.end(), [&](const Read& r) { return isExpected(r, expected); }));
}

double medianSeconds(std::vector<double> seconds) {
    std::sort(seconds.begin(), seconds.end());
    const std::size_t n = seconds.size();
    return n % 2 != 0 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
}

// One image (upright or turned) through the three readers.
class ImageRun {
public:
    ImageRun(Readers& readers, const Arguments& args)
        : readers_(readers), repeats_(args.repeats), list_(args.list), args_(args) {}

    // Times `repeats` decodes per reader with the readers taking turns, so a
    // change of load on the machine touches all three alike; returns the
    // first decode's reads and stores the median time.
    std::array<std::vector<Read>, kReaderCount> timedReads(const GreyImage& image, const ReadSettings& settings,
                                                           std::array<double, kReaderCount>& seconds) {
        std::array<std::vector<Read>, kReaderCount> reads;
        std::array<std::vector<double>, kReaderCount> times;
        for (unsigned k = 0; k < repeats_; ++k) {
            for (std::size_t r = 0; r < kReaderCount; ++r) {
                const auto start = std::chrono::steady_clock::now();
                std::vector<Read> got = readers_[r]->read(image, settings);
                const auto stop = std::chrono::steady_clock::now();
                times[r].push_back(std::chrono::duration<double>(stop - start).count());
                if (k == 0) reads[r] = std::move(got);
            }
        }
        for (std::size_t r = 0; r < kReaderCount; ++r) seconds[r] = medianSeconds(times[r]);
        return reads;
    }

    // Scans one copy and adds what each reader did to every tally given:
    // the folder's, and for a turned copy that of its angle.
    void run(const CorpusFolder& folder, const std::string& expectedText, const GreyImage& image, bool rotated,
             std::initializer_list<FolderTally*> tallies, Timing& timing) {
        ReadSettings settings = folder.falsePositives || args_.everyImageEverySymbology
                                    ? everySymbology(folderSettings(folder))
                                    : folderSettings(folder);
        settings.beyondNine = args_.beyondNine;
        const std::string expected = comparableText(folder.sym, expectedText);
        std::array<double, kReaderCount> seconds{};
        const auto reads = timedReads(image, settings, seconds);
        for (std::size_t r = 0; r < kReaderCount; ++r) {
            (rotated ? timing.rotated : timing.upright)[r].push_back(seconds[r]);
            bool found = false;
            auto wrong = static_cast<unsigned>(reads[r].size());
            if (!folder.falsePositives) {
                found = countExpected(reads[r], expected) != 0;
                const std::vector<Read> all = readers_[r]->read(image, everySymbology(settings));
                wrong = static_cast<unsigned>(all.size()) - countExpected(all, expected);
                if (list_) listReads(r, reads[r], all, expected);
            }
            for (FolderTally* tally : tallies) {
                ReaderCounts& counts = tally->counts[r];
                if (found) ++(rotated ? counts.readRotated : counts.read);
                (rotated ? counts.misreadsRotated : counts.misreads) += wrong;
            }
        }
        // An angle's tally counts only images with a barcode; its misreads
        // include those on the images without.
        for (FolderTally* tally : tallies) {
            if (folder.falsePositives && !tally->falsePositives) continue;
            ++(rotated ? tally->rotatedImages : tally->images);
        }
    }

private:
    void listReads(std::size_t r, const std::vector<Read>& reads, const std::vector<Read>& all,
                   const std::string& expected) const {
        std::cerr << "\n    " << readers_[r]->name() << (countExpected(reads, expected) != 0 ? " ok  " : " --  ");
        for (const Read& read : all) {
            std::cerr << (isExpected(read, expected) ? "" : "WRONG ") << symName(read.sym) << " [" << read.text << "] ";
        }
    }

    Readers& readers_;
    unsigned repeats_;
    bool list_;
    const Arguments& args_;
};

bool wanted(const Arguments& args, const CorpusFolder& folder) {
    return args.folders.empty() || std::find(args.folders.begin(), args.folders.end(), folder.name) != args.folders.end();
}

std::vector<FolderTally> measure(const Arguments& args, const std::vector<CorpusFolder>& folders, Readers& readers,
                                 std::vector<FolderTally>& angleTallies, Timing& timing) {
    ImageRun imageRun(readers, args);
    angleTallies.assign(kAngles.size(), FolderTally{});
    for (std::size_t a = 0; a < kAngles.size(); ++a) {
        angleTallies[a].name = "turned " + std::to_string(static_cast<int>(kAngles[a])) + " degrees";
    }
    std::vector<FolderTally> tallies;
    GreyImage image;
    GreyImage turned;
    for (const CorpusFolder& folder : folders) {
        FolderTally tally;
        tally.name = folder.name;
        tally.falsePositives = folder.falsePositives;
        std::cerr << folder.name << ' ' << std::flush;
        for (const CorpusImage& file : folder.images) {
            std::string reason;
            if (!loadGrey(file.path, image, reason)) {
                std::cerr << "\n  " << file.path << ": " << reason << '\n';
                ++tally.unreadable;
                continue;
            }
            if (args.list) std::cerr << "\n  " << file.stem << " expects [" << file.expected << ']';
            imageRun.run(folder, file.expected, image, false, {&tally}, timing);
            for (std::size_t a = 0; a < kAngles.size(); ++a) {
                rotatedCopy(image, kAngles[a], turned);
                if (args.list) std::cerr << "\n   turned " << kAngles[a];
                imageRun.run(folder, file.expected, turned, true, {&tally, &angleTallies[a]}, timing);
            }
            std::cerr << '.' << std::flush;
        }
        std::cerr << '\n';
        tallies.push_back(std::move(tally));
    }
    return tallies;
}

long peakKiB(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

// Peak memory of a child process that loads and turns every image and, when
// reader is given, reads each copy once with it. Run in a child of its own
// so that one reader's peak is not hidden by another's.
long childPeakKiB(const std::vector<CorpusFolder>& folders, int reader) {
    const pid_t pid = fork();
    if (pid == 0) {
        Readers readers = makeReaders();
        GreyImage image;
        GreyImage turned;
        for (const CorpusFolder& folder : folders) {
            const ReadSettings settings = folder.falsePositives ? everySymbology(folderSettings(folder)) : folderSettings(folder);
            for (const CorpusImage& file : folder.images) {
                std::string reason;
                if (!loadGrey(file.path, image, reason)) continue;
                if (reader >= 0) readers[static_cast<std::size_t>(reader)]->read(image, settings);
                for (double degrees : kAngles) {
                    rotatedCopy(image, degrees, turned);
                    if (reader >= 0) readers[static_cast<std::size_t>(reader)]->read(turned, settings);
                }
            }
        }
        std::_Exit(0);
    }
    if (pid < 0) return 0;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss;
}

Memory measureMemory(const std::vector<CorpusFolder>& folders) {
    Memory memory;
    std::cerr << "peak memory: load only" << std::flush;
    memory.baseline = childPeakKiB(folders, -1);
    for (std::size_t r = 0; r < kReaderCount; ++r) {
        std::cerr << ", reader " << r + 1 << std::flush;
        memory.reader[r] = childPeakKiB(folders, static_cast<int>(r));
    }
    std::cerr << '\n';
    return memory;
}

std::string today() {
    const std::time_t now = std::time(nullptr);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", std::localtime(&now));
    return buffer;
}

bool parse(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--repeats" && hasValue) {
            args.repeats = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        } else if (arg == "--commit" && hasValue) {
            args.commit = argv[++i];
        } else if (arg == "--list") {
            args.list = true;
        } else if (arg == "--no-memory") {
            args.memory = false;
        } else if (arg == "--folder" && hasValue) {
            args.folders.emplace_back(argv[++i]);
        } else if (arg == "--symbologies" && hasValue) {
            const std::string set = argv[++i];
            if (set != "nine" && set != "every") return false;
            args.everyImageEverySymbology = true;
            args.beyondNine = set == "every";
        } else if (!arg.starts_with("--") && args.root.empty()) {
            args.root = arg;
        } else {
            return false;
        }
    }
    return !args.root.empty();
}

}  // namespace
}  // namespace vantry::bench

int main(int argc, char** argv) {
    using namespace vantry::bench;
    Arguments args;
    if (!parse(argc, argv, args)) {
        std::cerr << "usage: corpus_bench [--repeats N] [--commit ID] [--no-memory] [--list] [--folder NAME]... "
                     "[--symbologies nine|every] CORPUS_DIR\n";
        return 2;
    }
    std::vector<CorpusFolder> folders = listCorpus(args.root);
    std::erase_if(folders, [&](const CorpusFolder& f) { return !wanted(args, f); });
    if (folders.empty()) {
        std::cerr << "corpus_bench: no corpus folders under " << args.root << '\n';
        return 1;
    }
    // The memory children run first, before this process has grown.
    const Memory childMemory = args.memory ? measureMemory(folders) : Memory{};
    Timing timing;
    Readers readers = makeReaders();
    std::vector<FolderTally> angleTallies;
    const std::vector<FolderTally> tallies = measure(args, folders, readers, angleTallies, timing);
    Memory memory = childMemory;
    memory.wholeRun = peakKiB(RUSAGE_SELF);

    RunInfo info;
    info.date = today();
    info.commit = args.commit;
    info.root = args.root;
    info.repeats = args.repeats;
    info.angles.assign(kAngles.begin(), kAngles.end());
    for (std::size_t r = 0; r < kReaderCount; ++r) {
        info.names[r] = std::string(readers[r]->name());
        info.abandoned[r] = readers[r]->abandoned();
    }
    printTable(std::cout, info, tallies, angleTallies, timing, memory);
    return 0;
}
