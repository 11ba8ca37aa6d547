// Reads rendered pictures of symbols with Vantry (--fast and thorough),
// zxing-cpp and ZBar: phone photographs of printed labels and tight crops of
// small symbols, the same pictures for every reader, from a fixed seed.
//   render_bench [--photos N] [--crops N] [--strips N] [--seed S] [--commit ID] [--save DIR] [--list]
#include <algorithm>
#include <array>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/camera.h"
#include "bench/expected_text.h"
#include "bench/readers.h"
#include "bench/render_sets.h"
#include "bench/render_table.h"
#include "bench/symbol_data.h"

namespace vantry::bench {
namespace {

constexpr unsigned kDefaultPhotos = 320;  // 40 of each symbology
constexpr unsigned kDefaultCrops = 320;   // 40 of each
constexpr std::uint32_t kDefaultSeed = 2026;
// Spreads the cases' seeds so that no two sets or indices share one.
constexpr std::uint32_t kSeedStride = 7919;
// Larger than the highest count parseCount accepts, 100000, so the index cannot run into the next
// set's seeds. With seed 2026, set 1 starts at 17043897 and set 2 at 18043900.
constexpr std::uint32_t kSetStride = 1000003;

struct Arguments {
    unsigned photos = kDefaultPhotos;
    unsigned crops = kDefaultCrops;
    unsigned strips = 0;  // the hard strips are asked for by name
    std::uint32_t seed = kDefaultSeed;
    std::string commit = "unknown";
    std::string saveDir;  // empty: pictures are not written
    bool list = false;    // each picture's settings and reads on the error stream
};

using Readers = std::array<std::unique_ptr<BenchReader>, kReaderCount>;
using MakeCase = RenderedCase (*)(Sym, std::uint32_t);

// name and title are bare pointers, so they must outlive the plan; main passes string literals.
// number goes into the seeds: it must differ between sets, and changing it changes every picture
// of its set.
struct SetPlan {
    const char* name;  // file names of saved pictures start with it
    const char* title;
    std::string description;
    MakeCase make;
    unsigned count;
    std::uint32_t number;
};

ReadSettings settingsFor(Sym sym) {
    ReadSettings settings;
    settings.only = sym;
    settings.hideCode128Check = sym == Sym::Code128;
    return settings;
}

// expected must already be in the form comparableText gives, as it is compared with the converted
// text of each read.
unsigned countExpected(const std::vector<Read>& reads, const std::string& expected) {
    return static_cast<unsigned>(std::count_if(reads.begin(), reads.end(), [&](const Read& r) {
        return comparableText(r.sym, r.text) == expected;
    }));
}

// Writes to the error stream, which keeps the tables on standard output free of it. The ok mark
// comes from the read with the symbology set, the reads listed from the one with all enabled, so
// the two can disagree.
void listReads(const BenchReader& reader, bool found, const std::vector<Read>& all, const std::string& expected) {
    std::cerr << "\n    " << reader.name() << (found ? " ok  " : " --  ");
    for (const Read& read : all) {
        std::cerr << (comparableText(read.sym, read.text) == expected ? "" : "WRONG ") << symName(read.sym) << " ["
                  << read.text << "] ";
    }
}

std::string savedName(const SetPlan& plan, unsigned index, Sym sym) {
    std::string name = std::string(plan.name) + "-" + std::to_string(index) + "-" + std::string(symName(sym)) + ".png";
    // Symbology names may hold spaces, which are awkward in file names.
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

// One picture through every reader: read with the reader set to the
// picture's symbology, wrong results counted with every 1-D symbology on.
void measureCase(const RenderedCase& rendered, Readers& readers, bool list, SymbolTally& tally) {
    GreyImage image;
    rendered.picture.toGrey(image);
    ++tally.images;
    for (std::size_t r = 0; r < kReaderCount; ++r) {
        const ReadSettings settings = settingsFor(rendered.sym);
        const bool found = countExpected(readers[r]->read(image, settings), rendered.expected) != 0;
        // Copied from settings so that the Code 128 check character stays hidden in this read too;
        // otherwise correct results would be counted as wrong.
        ReadSettings every = settings;
        every.only = Sym::Other;
        const std::vector<Read> all = readers[r]->read(image, every);
        if (found) ++tally.read[r];
        // Repeats of the expected text are not wrong: three results of which two match add 1. The
        // matches are a subset of all, so the subtraction cannot go below zero.
        tally.wrong[r] += static_cast<unsigned>(all.size()) - countExpected(all, rendered.expected);
        if (list) listReads(*readers[r], found, all, rendered.expected);
    }
}

SetReport measureSet(const SetPlan& plan, const Arguments& args, Readers& readers) {
    SetReport report{plan.title, plan.description, {}};
    // One tally per symbology in the order of kRenderedSymbologies, so that which indexes both.
    for (Sym sym : kRenderedSymbologies) report.symbols.push_back(SymbolTally{sym, 0, {}, {}});
    std::cerr << plan.name << ' ' << std::flush;
    for (unsigned i = 0; i < plan.count; ++i) {
        // Symbologies take turns, so a count that is not a multiple of their number gives the
        // first ones one picture more.
        const std::size_t which = i % kRenderedSymbologies.size();
        // Depends on the run's seed, the set and the index alone, so a picture stays the same when
        // another set's count changes.
        const std::uint32_t seed = args.seed * kSeedStride + plan.number * kSetStride + i;
        const RenderedCase rendered = plan.make(kRenderedSymbologies[which], seed);
        const std::string name = savedName(plan, i, rendered.sym);
        if (args.list) {
            std::cerr << "\n  " << name << " " << rendered.picture.width << "x" << rendered.picture.height << ", "
                      << rendered.settings << ", expects [" << rendered.expected << ']';
        }
        // A failed save is reported and the run goes on, as the measurement uses the picture in
        // memory.
        if (!args.saveDir.empty() && !savePng(rendered.picture, args.saveDir + "/" + name)) {
            std::cerr << "\nrender_bench: cannot write " << args.saveDir << '/' << name << '\n';
        }
        measureCase(rendered, readers, args.list, report.symbols[which]);
        // One dot for each round of the symbologies; with --list the listing shows the progress
        // instead.
        if (!args.list && i % kRenderedSymbologies.size() == 0) std::cerr << '.' << std::flush;
    }
    std::cerr << '\n';
    return report;
}

// Leaves value unchanged on failure. Empty text fails because nothing is consumed, 12x because of
// what is left over. A negative number such as -1 wraps to a huge one and an overflow returns the
// largest, so both exceed the limit.
bool parseCount(const char* text, unsigned& value) {
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || parsed > 100000) return false;
    value = static_cast<unsigned>(parsed);
    return true;
}

// An option that needs a value but comes last matches no branch with hasValue and ends in the
// final else, like an unknown one. When an option is repeated, the last value holds.
bool parse(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        unsigned seed = 0;
        if (arg == "--photos" && hasValue) {
            if (!parseCount(argv[++i], args.photos)) return false;
        } else if (arg == "--crops" && hasValue) {
            if (!parseCount(argv[++i], args.crops)) return false;
        } else if (arg == "--strips" && hasValue) {
            if (!parseCount(argv[++i], args.strips)) return false;
        } else if (arg == "--seed" && hasValue) {
            if (!parseCount(argv[++i], seed)) return false;
            args.seed = seed;
        } else if (arg == "--commit" && hasValue) {
            args.commit = argv[++i];
        } else if (arg == "--save" && hasValue) {
            args.saveDir = argv[++i];
        } else if (arg == "--list") {
            args.list = true;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace
}  // namespace vantry::bench

// Exit status 2 means bad arguments, 1 a directory that cannot be created or an exception during
// the run, 0 a completed run.
int main(int argc, char** argv) {
    using namespace vantry::bench;
    Arguments args;
    if (!parse(argc, argv, args)) {
        std::cerr << "usage: render_bench [--photos N] [--crops N] [--strips N] [--seed S] [--commit ID] [--save DIR] [--list]\n";
        return 2;
    }
    // Done before any rendering, so that a bad path ends the run at once. A directory that already
    // exists is no error.
    if (!args.saveDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(args.saveDir, error);
        if (error) {
            std::cerr << "render_bench: cannot create " << args.saveDir << ": " << error.message() << '\n';
            return 1;
        }
    }
    // This order is the index r used for names and for the read and wrong tallies, so a reader
    // that moves here moves its column as well.
    Readers readers{makeVantryReader(false), makeVantryReader(true), makeZxingReader(), makeZbarReader()};
    std::array<std::string, kReaderCount> names;
    for (std::size_t r = 0; r < kReaderCount; ++r) names[r] = std::string(readers[r]->name());
    const std::array<SetPlan, 3> plans{{
        {"photo", "Phone-photo renders", photoDescription(), photoCase, args.photos, 1},
        {"crop", "Tight crops", tightCropDescription(), tightCropCase, args.crops, 2},
        {"strip", "Hard strips", hardStripDescription(), hardStripCase, args.strips, 3},
    }};
    // An exception ends the whole run; tables of sets already finished have been printed by then.
    try {
        std::cout << "Rendered symbols, commit " << args.commit << ", seed " << args.seed << ". read: pictures read with the expected text, each "
                  << "reader set to the symbol's symbology. wrong: results whose text is not the expected one, "
                  << "every 1-D symbology enabled.\n\n";
        for (const SetPlan& plan : plans) {
            // Skips the set without an empty table, as happens to the strips unless --strips is
            // given.
            if (plan.count == 0) continue;
            printSetTable(std::cout, measureSet(plan, args, readers), names);
        }
    } catch (const std::exception& error) {
        std::cerr << "\nrender_bench: " << error.what() << '\n';
        return 1;
    }
    // Asked once at the end, since the same reader objects serve all sets; readers with nothing
    // given up print no line.
    for (std::size_t r = 0; r < kReaderCount; ++r) {
        if (readers[r]->abandoned() == 0) continue;
        std::cout << names[r] << ": " << readers[r]->abandoned()
                  << " decodes stopped by an assertion failing inside the library; they count as reading nothing.\n";
    }
    return 0;
}
