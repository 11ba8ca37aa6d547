// Reads rendered pictures of symbols with Vantry (--fast and thorough),
// zxing-cpp and ZBar: phone photographs of printed labels and tight crops of
// small symbols, harder kinds of both, EAN/UPC close-ups out of focus and
// EAN/UPC symbols with add-ons, the same pictures for every reader, from a
// fixed seed.
//   render_bench [--photos N] [--crops N] [--hard-photos N] [--hard-crops N] [--defocus N] [--addons N]
//                [--seed S] [--commit ID] [--save DIR] [--list]
#include <algorithm>
#include <array>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <span>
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
constexpr unsigned kDefaultHardPhotos = 135;  // 15 of each of nine
constexpr unsigned kDefaultHardCrops = 72;    // 8 of each of nine
constexpr unsigned kDefaultDefocus = 40;      // 20 of EAN-13 and of UPC-A
constexpr unsigned kDefaultAddOns = 24;       // 12 of each, half with 2 digits, half with 5
constexpr std::uint32_t kDefaultSeed = 2026;
// Spreads the cases' seeds so that no two sets or indices share one.
constexpr std::uint32_t kSeedStride = 7919;
constexpr std::uint32_t kSetStride = 1000003;

struct Arguments {
    unsigned photos = kDefaultPhotos;
    unsigned crops = kDefaultCrops;
    unsigned hardPhotos = kDefaultHardPhotos;
    unsigned hardCrops = kDefaultHardCrops;
    unsigned defocus = kDefaultDefocus;
    unsigned addOns = kDefaultAddOns;
    std::uint32_t seed = kDefaultSeed;
    std::string commit = "unknown";
    std::string saveDir;  // empty: pictures are not written
    bool list = false;    // each picture's settings and reads on the error stream
};

using Readers = std::array<std::unique_ptr<BenchReader>, kReaderCount>;
using MakeCase = RenderedCase (*)(const CaseDraw&);

struct SetPlan {
    const char* name;  // file names of saved pictures start with it
    const char* title;
    std::string description;
    MakeCase make;
    std::span<const Sym> symbologies;  // taken in turn, case by case
    unsigned count;
    std::uint32_t number;
    bool addOns;  // read with add-ons enabled; the expected texts carry one
};

ReadSettings settingsFor(const RenderedCase& rendered) {
    ReadSettings settings;
    settings.only = rendered.sym;
    settings.hideCode128Check = rendered.sym == Sym::Code128;
    settings.addOns = !rendered.mainNumber.empty();
    return settings;
}

// The read's text in the form the case's expected text is in.
std::string comparable(const RenderedCase& rendered, const Read& read) {
    return rendered.mainNumber.empty() ? comparableText(read.sym, read.text) : comparableTextWithAddOn(read.sym, read.text);
}

unsigned countText(const RenderedCase& rendered, const std::vector<Read>& reads, const std::string& text) {
    if (text.empty()) return 0;
    return static_cast<unsigned>(
        std::count_if(reads.begin(), reads.end(), [&](const Read& r) { return comparable(rendered, r) == text; }));
}

void listReads(const RenderedCase& rendered, const BenchReader& reader, bool found, const std::vector<Read>& all) {
    std::cerr << "\n    " << reader.name() << (found ? " ok  " : " --  ");
    for (const Read& read : all) {
        const std::string text = comparable(rendered, read);
        const bool wrong = text != rendered.expected && text != rendered.mainNumber && text != rendered.addOn;
        std::cerr << (wrong ? "WRONG " : "") << symName(read.sym) << " [" << read.text << "] ";
    }
}

std::string savedName(const SetPlan& plan, unsigned index, Sym sym) {
    std::string name = std::string(plan.name) + "-" + std::to_string(index) + "-" + std::string(symName(sym)) + ".png";
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

// One picture through every reader: read with the reader set to the
// picture's symbology (when it has it), wrong results counted with every 1-D
// symbology on. With an add-on, a result of the main number alone or of the
// add-on alone (a reader that reports it as a symbol of its own) is neither
// read nor wrong; each is counted apart.
void measureCase(const RenderedCase& rendered, Readers& readers, bool list, SymbolTally& tally) {
    GreyImage image;
    rendered.picture.toGrey(image);
    ++tally.images;
    for (std::size_t r = 0; r < kReaderCount; ++r) {
        const ReadSettings settings = settingsFor(rendered);
        bool found = false;
        if (readers[r]->hasSymbology(rendered.sym)) {
            ++tally.tried[r];
            const std::vector<Read> reads = readers[r]->read(image, settings);
            found = countText(rendered, reads, rendered.expected) != 0;
            if (!found && countText(rendered, reads, rendered.mainNumber) != 0) ++tally.withoutAddOn[r];
            if (!found && countText(rendered, reads, rendered.addOn) != 0) ++tally.addOnAlone[r];
        }
        ReadSettings every = settings;
        every.only = Sym::Other;
        const std::vector<Read> all = readers[r]->read(image, every);
        if (found) ++tally.read[r];
        tally.wrong[r] += static_cast<unsigned>(all.size()) - countText(rendered, all, rendered.expected) -
                          countText(rendered, all, rendered.mainNumber) - countText(rendered, all, rendered.addOn);
        if (list) listReads(rendered, *readers[r], found, all);
    }
}

SetReport measureSet(const SetPlan& plan, const Arguments& args, Readers& readers) {
    SetReport report{plan.title, plan.description, {}, plan.addOns};
    for (Sym sym : plan.symbologies) report.symbols.push_back(SymbolTally{sym, 0, {}, {}, {}, {}, {}});
    std::cerr << plan.name << ' ' << std::flush;
    const auto kinds = static_cast<unsigned>(plan.symbologies.size());
    for (unsigned i = 0; i < plan.count; ++i) {
        const unsigned which = i % kinds;
        const std::uint32_t seed = args.seed * kSeedStride + plan.number * kSetStride + i;
        const RenderedCase rendered = plan.make(CaseDraw{plan.symbologies[which], seed, i / kinds});
        const std::string name = savedName(plan, i, rendered.sym);
        if (args.list) {
            std::cerr << "\n  " << name << " " << rendered.picture.width << "x" << rendered.picture.height << ", "
                      << rendered.settings << ", expects [" << rendered.expected << ']';
        }
        if (!args.saveDir.empty() && !savePng(rendered.picture, args.saveDir + "/" + name)) {
            std::cerr << "\nrender_bench: cannot write " << args.saveDir << '/' << name << '\n';
        }
        measureCase(rendered, readers, args.list, report.symbols[which]);
        if (!args.list && which == 0) std::cerr << '.' << std::flush;
    }
    std::cerr << '\n';
    return report;
}

bool parseCount(const char* text, unsigned& value) {
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || parsed > 100000) return false;
    value = static_cast<unsigned>(parsed);
    return true;
}

bool parse(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        unsigned seed = 0;
        if (arg == "--photos" && hasValue) {
            if (!parseCount(argv[++i], args.photos)) return false;
        } else if (arg == "--crops" && hasValue) {
            if (!parseCount(argv[++i], args.crops)) return false;
        } else if (arg == "--hard-photos" && hasValue) {
            if (!parseCount(argv[++i], args.hardPhotos)) return false;
        } else if (arg == "--hard-crops" && hasValue) {
            if (!parseCount(argv[++i], args.hardCrops)) return false;
        } else if (arg == "--defocus" && hasValue) {
            if (!parseCount(argv[++i], args.defocus)) return false;
        } else if (arg == "--addons" && hasValue) {
            if (!parseCount(argv[++i], args.addOns)) return false;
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

int main(int argc, char** argv) {
    using namespace vantry::bench;
    Arguments args;
    if (!parse(argc, argv, args)) {
        std::cerr << "usage: render_bench [--photos N] [--crops N] [--hard-photos N] [--hard-crops N] [--defocus N]\n"
                     "                    [--addons N] [--seed S] [--commit ID] [--save DIR] [--list]\n";
        return 2;
    }
    if (!args.saveDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(args.saveDir, error);
        if (error) {
            std::cerr << "render_bench: cannot create " << args.saveDir << ": " << error.message() << '\n';
            return 1;
        }
    }
    Readers readers{makeVantryReader(false), makeVantryReader(true), makeZxingReader(), makeZbarReader()};
    std::array<std::string, kReaderCount> names;
    for (std::size_t r = 0; r < kReaderCount; ++r) names[r] = std::string(readers[r]->name());
    const std::array<SetPlan, 6> plans{{
        {"photo", "Phone-photo renders", photoDescription(), photoCase, kRenderedSymbologies, args.photos, 1, false},
        {"crop", "Tight crops", tightCropDescription(), tightCropCase, kRenderedSymbologies, args.crops, 2, false},
        {"hard-photo", "Hard phone-photo renders", hardPhotoDescription(), hardPhotoCase, kEverySymbology,
         args.hardPhotos, 3, false},
        {"hard-crop", "Hard tight crops", hardCropDescription(), hardCropCase, kEverySymbology, args.hardCrops, 4,
         false},
        {"defocus", "Out-of-focus close-ups", defocusDescription(), defocusCase, kGtinSymbologies, args.defocus, 5,
         false},
        {"addon", "EAN/UPC with add-ons", addOnDescription(), addOnCase, kGtinSymbologies, args.addOns, 6, true},
    }};
    try {
        std::cout << "Rendered symbols, commit " << args.commit << ", seed " << args.seed << ". read: pictures read with the expected text, each "
                  << "reader set to the symbol's symbology (n/a: the reader has no such symbology). wrong: results whose text is not the expected one, "
                  << "every 1-D symbology enabled.\n\n";
        for (const SetPlan& plan : plans) {
            if (plan.count == 0) continue;
            printSetTable(std::cout, measureSet(plan, args, readers), names);
        }
    } catch (const std::exception& error) {
        std::cerr << "\nrender_bench: " << error.what() << '\n';
        return 1;
    }
    for (std::size_t r = 0; r < kReaderCount; ++r) {
        if (readers[r]->abandoned() == 0) continue;
        std::cout << names[r] << ": " << readers[r]->abandoned()
                  << " decodes stopped by an assertion failing inside the library; they count as reading nothing.\n";
    }
    return 0;
}
