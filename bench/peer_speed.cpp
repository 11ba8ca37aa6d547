// Vantry against zxing-cpp and ZBar on speed alone: the whole corpus upright
// (each reader told the folder's symbology, as in corpus_bench) and a
// 4000 x 3000 image of grey noise without a barcode. Vantry reads twice, with
// the sweep alone (as vantry-scan --fast) and with the thorough engine after
// it (tryHarder, as vantry-scan reads by default). The readers take turns on
// every image, so a change of load on the machine touches all alike.
// Prints one "name fast-seconds thorough-seconds zxing-seconds zbar-seconds"
// line per measure;
// each image counts with the fastest of its repeats, the figure least
// disturbed by other work on the machine.
//   peer_speed [--repeats N] CORPUS_DIR
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/blank_images.h"
#include "bench/corpus.h"
#include "bench/readers.h"

namespace vantry::bench {
namespace {

constexpr std::size_t kReaders = 4;
using Readers = std::array<std::unique_ptr<BenchReader>, kReaders>;
using Seconds = std::array<double, kReaders>;

double secondsOf(BenchReader& reader, const GreyImage& image, const ReadSettings& settings) {
    const auto start = std::chrono::steady_clock::now();
    reader.read(image, settings);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The fastest of `repeats` reads per reader, the readers taking turns.
Seconds fastestSeconds(Readers& readers, const GreyImage& image, const ReadSettings& settings, unsigned repeats) {
    std::array<std::vector<double>, kReaders> times;
    for (unsigned k = 0; k < repeats; ++k) {
        for (std::size_t r = 0; r < kReaders; ++r) times[r].push_back(secondsOf(*readers[r], image, settings));
    }
    Seconds fastest{};
    for (std::size_t r = 0; r < kReaders; ++r) fastest[r] = *std::min_element(times[r].begin(), times[r].end());
    return fastest;
}

ReadSettings folderSettings(const CorpusFolder& folder) {
    ReadSettings settings;
    settings.only = folder.falsePositives ? Sym::Other : folder.sym;
    settings.code39FullAscii = folder.name == "code39-2";
    settings.hideCode128Check = folder.sym == Sym::Code128;
    return settings;
}

void print(const char* name, const Seconds& s) {
    std::printf("%s %.4f %.4f %.4f %.4f\n", name, s[0], s[1], s[2], s[3]);
}

}  // namespace
}  // namespace vantry::bench

int main(int argc, char** argv) {
    using namespace vantry::bench;
    unsigned repeats = 3;
    std::string root;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--repeats" && i + 1 < argc) repeats = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        else root = arg;
    }
    if (root.empty()) {
        std::fprintf(stderr, "usage: peer_speed [--repeats N] CORPUS_DIR\n");
        return 2;
    }
    // Vantry with the sweep alone (--fast) and with the thorough engine after it (the default).
    Readers readers = {makeVantryReader(false), makeVantryReader(true), makeZxingReader(), makeZbarReader()};
    Seconds corpus{};
    vantry::GreyImage image;
    for (const CorpusFolder& folder : listCorpus(root)) {
        for (const CorpusImage& file : folder.images) {
            std::string reason;
            if (!loadGrey(file.path, image, reason)) continue;
            const Seconds s = fastestSeconds(readers, image, folderSettings(folder), repeats);
            for (std::size_t r = 0; r < kReaders; ++r) corpus[r] += s[r];
        }
    }
    print("corpus-upright", corpus);
    fillBlank(image, 4000, 3000, true);
    ReadSettings every;
    print("noise-4000x3000", fastestSeconds(readers, image, every, 1));
    return 0;
}
