// Prints the smallest module width (in pixels) at which each symbology is
// read upright and at 45 degrees, from clean rendered symbols.
#include <cstdio>

#include "tests/support/scan.h"

using namespace vantry;
using namespace vantry::test;

namespace {

struct Symbol {
    const char* name;
    std::uint32_t symbology;
    const char* data;
};

const Symbol kSymbols[] = {
    {"Code 128", SYM_CODE128, "Vantry-128"}, {"Code 39", SYM_CODE39, "CODE-39"},
    {"Interleaved 2 of 5", SYM_I2OF5, "1234567890"}, {"EAN-13", SYM_EAN13, "123456789012"},
    {"EAN-8", SYM_EAN8, "1234567"}, {"Codabar", SYM_CODABAR, "A123456B"},
    {"Code 11", SYM_CODE11, "123-45"}, {"UPC-A", SYM_UPCA, "01234567890"},
    {"UPC-E", SYM_UPCE, "0123453"},
};

// Smallest module width in 1..8 read at the angle, upright and mirrored; 0 if none.
std::uint32_t smallestModule(const Symbol& symbol, double degrees, double wideRatio) {
    for (std::uint32_t module = 1; module <= 8; ++module) {
        RenderSpec spec;
        spec.symbology = symbol.symbology;
        spec.data = symbol.data;
        spec.moduleWidth = module;
        spec.barHeight = 20 * module + 20;
        spec.wideRatio = wideRatio;
        const Picture picture = render(spec);
        bool all = true;
        for (bool mirrored : {false, true}) {
            const auto reads = scan(placedAndRotated(mirrored ? mirror(picture) : picture, degrees), optionsFor(SYM_ALL));
            all = all && reads.size() == 1 && reads[0].symbology == symbol.symbology;
        }
        if (all) return module;
    }
    return 0;
}

}  // namespace

int main() {
    std::printf("| Symbology | 0 degrees | 45 degrees |\n|---|---|---|\n");
    for (const Symbol& symbol : kSymbols) {
        std::printf("| %s | %u px | %u px |\n", symbol.name, smallestModule(symbol, 0, 3.0),
                    smallestModule(symbol, 45, 3.0));
    }
    return 0;
}
