// A line that leaves a symbol through the top or bottom ends of its bars has
// crossed only part of it, and what it crossed can decode as a shorter
// symbol of a symbology without a mandatory check. Such a part must never be
// reported: at every angle a symbol gives its whole text or nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/scan.h"

namespace vantry::test {
namespace {

// A Gaussian blur of the given deviation in pixels, as a camera's defocus.
Picture gaussianBlur(const Picture& picture, double sigma) {
    const int radius = static_cast<int>(std::ceil(3 * sigma));
    std::vector<double> kernel(2 * radius + 1);
    double sum = 0;
    for (int k = -radius; k <= radius; ++k) sum += kernel[k + radius] = std::exp(-k * k / (2 * sigma * sigma));
    for (double& k : kernel) k /= sum;
    const auto w = static_cast<int>(picture.width);
    const auto h = static_cast<int>(picture.height);
    std::vector<double> rows(picture.pixels.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double v = 0;
            for (int k = -radius; k <= radius; ++k)
                v += kernel[k + radius] * picture.at(static_cast<std::uint32_t>(std::clamp(x + k, 0, w - 1)),
                                                     static_cast<std::uint32_t>(y));
            rows[static_cast<std::size_t>(y) * w + x] = v;
        }
    Picture out = picture;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double v = 0;
            for (int k = -radius; k <= radius; ++k)
                v += kernel[k + radius] * rows[static_cast<std::size_t>(std::clamp(y + k, 0, h - 1)) * w + x];
            out.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) =
                static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
        }
    return out;
}

struct FragmentCase {
    const char* name;
    std::uint32_t symbology;
    std::string data;  // as zint takes it
    std::string text;  // the whole symbol's text
    double wideRatio;
    std::uint32_t moduleWidth;
    std::uint32_t barHeight;
    std::uint32_t minItfDigits;  // 0: the default
    // Code 11 without check characters: a line at a steep slant can misread
    // a character as another of the same length, which only a check could
    // catch; what is asked here is that no part is ever taken for the whole.
    bool lengthOnly;
};

class NoFragments : public ::testing::TestWithParam<FragmentCase> {};

TEST_P(NoFragments, WholeTextOrNothingAtEveryAngle) {
    const FragmentCase& c = GetParam();
    RenderSpec spec;
    spec.symbology = c.symbology;
    spec.data = c.data;
    spec.moduleWidth = c.moduleWidth;
    spec.barHeight = c.barHeight;
    spec.wideRatio = c.wideRatio;
    const Picture symbol = gaussianBlur(render(spec), 0.7);
    for (const std::uint32_t tryHarder : {0u, 1u}) {
        DecodeOptions options = optionsFor(SYM_ALL, 3);
        options.tryHarder = tryHarder;
        options.minItfDigits = c.minItfDigits;
        for (int degrees = 0; degrees < 360; degrees += 5) {
            for (const Read& read : scan(placedAndRotated(symbol, degrees), options)) {
                const bool whole = read.symbology == c.symbology &&
                                   (c.lengthOnly ? read.text.size() == c.text.size() : read.text == c.text);
                EXPECT_TRUE(whole) << c.name << " at " << degrees << " degrees, tryHarder " << tryHarder
                                   << ": read \"" << read.text << "\" as symbology " << read.symbology;
            }
        }
    }
}

// The 10-digit label of a photograph that gave "1334" and "2167"; symbols
// whose data holds the shape of a short symbol near their ends ("69" and
// "63" were read from these two with the minimum length lowered to 2, from
// lines that entered through the top of the bars); the other symbologies
// without a mandatory check.
INSTANTIATE_TEST_SUITE_P(
    TenDigitSymbols, NoFragments,
    ::testing::Values(FragmentCase{"itf", SYM_I2OF5, "2167361334", "2167361334", 3.0, 2, 40, 0, false},
                      FragmentCase{"itf_short_allowed", SYM_I2OF5, "5669126866", "5669126866", 2.2, 4, 80, 2, false},
                      FragmentCase{"itf6_short_allowed", SYM_I2OF5, "635933", "635933", 2.5, 4, 80, 2, false},
                      FragmentCase{"codabar", SYM_CODABAR, "A2167361334B", "2167361334", 2.5, 2, 40, 0, false},
                      FragmentCase{"code11", SYM_CODE11, "2167361334", "2167361334", 2.5, 2, 40, 0, true},
                      FragmentCase{"code39", SYM_CODE39, "2167361334", "2167361334", 3.0, 2, 40, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantry::test
