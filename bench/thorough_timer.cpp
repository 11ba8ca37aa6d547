// The thorough engine's own time on images without a barcode, against
// zxing-cpp (trying harder) on the same images: white and grey noise at
// 640 x 480 and 4000 x 3000, and the corpus photographs that hold no barcode.
// The engine is called alone, after no sweep, as it runs when the sweep has
// found nothing. Each figure is the fastest of the repeats, the readers
// taking turns. Prints a Markdown table with the ratio and its target.
//   thorough_timer [--repeats N] [CORPUS_DIR]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/blank_images.h"
#include "bench/corpus.h"
#include "bench/readers.h"
#include "engine/thorough/thorough_engine.h"

namespace vantry::bench {
namespace {

constexpr double kTargetRatio = 0.5;

struct Times {
    double thorough = 0.0;
    double zxing = 0.0;
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Times timeImage(const GreyImage& image, BenchReader& zxing, unsigned repeats) {
    DecodeOptions options;
    options.symbologyMask = SYM_ALL;
    options.tryHarder = 1;
    ThoroughEngine engine;
    GreyImage copy;
    ResultList results;
    Times t{1e30, 1e30};
    for (unsigned k = 0; k < repeats; ++k) {
        // The engine paints found symbols out of its image: each run gets a
        // fresh copy, made before the clock starts.
        copy.allocate(image.width, image.height);
        std::copy(image.pixels, image.pixels + static_cast<std::size_t>(image.width) * image.height, copy.pixels);
        results.clear();
        results.resetCapacity(options.barcodesToFind);
        auto start = std::chrono::steady_clock::now();
        engine.decode(copy, options, results);
        t.thorough = std::min(t.thorough, secondsSince(start));
        start = std::chrono::steady_clock::now();
        zxing.read(image, ReadSettings{});
        t.zxing = std::min(t.zxing, secondsSince(start));
    }
    return t;
}

// The target holds for the blank pictures; the photographs are shown beside them.
void printRow(const char* name, const Times& t, bool target) {
    std::printf("| %s | %.2f | %.2f | %.2f | %s |\n", name, t.thorough * 1e3, t.zxing * 1e3, t.thorough / t.zxing,
                target ? ("at most " + std::to_string(kTargetRatio).substr(0, 3)).c_str() : "-");
}

}  // namespace
}  // namespace vantry::bench

int main(int argc, char** argv) {
    using namespace vantry::bench;
    unsigned repeats = 5;
    std::string root;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--repeats" && i + 1 < argc) {
            repeats = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        } else if (!arg.starts_with("--")) {
            root = arg;
        } else {
            std::fprintf(stderr, "usage: thorough_timer [--repeats N] [CORPUS_DIR]\n");
            return 2;
        }
    }
    auto zxing = makeZxingReader();
    std::printf("| image without a barcode | thorough engine, ms | zxing-cpp, ms | ratio | target |\n");
    std::printf("|---|---|---|---|---|\n");
    vantry::GreyImage image;
    struct Blank {
        const char* name;
        std::uint32_t width, height;
        bool noisy;
    };
    const Blank blanks[] = {{"640 x 480 white", 640, 480, false},
                            {"640 x 480 grey noise", 640, 480, true},
                            {"4000 x 3000 white", 4000, 3000, false},
                            {"4000 x 3000 grey noise", 4000, 3000, true}};
    for (const Blank& b : blanks) {
        fillBlank(image, b.width, b.height, b.noisy);
        printRow(b.name, timeImage(image, *zxing, b.width > 1000 ? std::min(repeats, 2u) : repeats), true);
    }
    if (!root.empty()) {
        Times photos;
        unsigned count = 0;
        for (const CorpusFolder& folder : listCorpus(root)) {
            if (!folder.falsePositives) continue;
            for (const CorpusImage& file : folder.images) {
                std::string reason;
                if (!loadGrey(file.path, image, reason)) continue;
                const Times t = timeImage(image, *zxing, repeats);
                photos.thorough += t.thorough;
                photos.zxing += t.zxing;
                ++count;
            }
        }
        const std::string name = "the corpus photographs without a barcode (" + std::to_string(count) + "), total";
        printRow(name.c_str(), photos, false);
    }
    return 0;
}
