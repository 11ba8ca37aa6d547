// Times the sweep on images without a barcode, where it runs both passes over
// every direction before it gives up: a 640 x 480 white canvas, a 640 x 480
// canvas of grey noise that breaks every line into many elements, and a
// 4000 x 3000 one of the same noise. It uses nothing but the engine's Reader,
// so that bench/run.sh --speed can build it against an older engine too and
// print the two side by side. Prints one "name milliseconds" line per image:
// the fastest of the repeats, the figure least disturbed by other work on the machine.
//   sweep_timer [--repeats N] [--large-repeats N]   (0 large repeats: skip the large image)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/blank_images.h"
#include "engine/reader.h"
#include "engine/types.h"

namespace {

// The fastest of `repeats` decodes with every symbology on, in milliseconds.
double fastestMs(const vantry::GreyImage& image, int repeats) {
    vantry::Reader reader;
    vantry::DecodeOptions options;
    options.symbologyMask = vantry::SYM_ALL;
    reader.setOptions(options);
    std::vector<double> ms;
    for (int i = 0; i < repeats; ++i) {
        vantry::ResultList results;
        const auto start = std::chrono::steady_clock::now();
        reader.decode(image, results);
        const auto stop = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
        if (results.count() != 0) std::fprintf(stderr, "sweep_timer: a barcode was reported on a blank canvas\n");
    }
    return *std::min_element(ms.begin(), ms.end());
}

}  // namespace

int main(int argc, char** argv) {
    int repeats = 9;
    int largeRepeats = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--repeats") == 0) repeats = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--large-repeats") == 0) largeRepeats = std::max(0, std::atoi(argv[i + 1]));
    }
    vantry::GreyImage image;
    vantry::bench::fillBlank(image, 640, 480, false);
    std::printf("white-640x480 %.3f\n", fastestMs(image, repeats));
    vantry::bench::fillBlank(image, 640, 480, true);
    std::printf("noise-640x480 %.3f\n", fastestMs(image, repeats));
    if (largeRepeats == 0) return 0;
    vantry::bench::fillBlank(image, 4000, 3000, true);
    std::printf("noise-4000x3000 %.3f\n", fastestMs(image, largeRepeats));
    return 0;
}
