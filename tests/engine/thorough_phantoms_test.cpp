// Trying harder reads nothing that is not there: the left half of an EAN-13
// or UPC-A has the shape of a UPC-E or an EAN-8, sensor noise and print
// throw up stripes of every width, and none of it may become a result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/photo_effects.h"
#include "tests/engine/thorough_reads.h"

namespace vantry {
namespace {

using test::Picture;
using test::Read;
using test::RenderSpec;

// More than there are, so that every region is read.
constexpr std::uint32_t kWanted = 3;

// Photographs of EAN-13 and UPC-A symbols with their digits printed under
// them, a little blurred and noisy, at several angles, with every
// symbology on: each gives its own symbol once and nothing else.
TEST(TryHarderPhantoms, Ean13AndUpcaNeverGiveUpceOrEan8) {
    struct Number {
        std::uint32_t symbology;
        const char* data;
    };
    const Number numbers[] = {
        {SYM_EAN13, "501234567890"}, {SYM_EAN13, "978020137962"}, {SYM_EAN13, "871125300120"},
        {SYM_UPCA, "03600029145"},   {SYM_UPCA, "72527273070"},
    };
    // Noise of +-16 leaves the symbol to the sweep, +-40 to trying harder.
    struct View {
        double degrees;
        std::uint32_t noise;
    };
    const View views[] = {{0.0, 16}, {20.0, 40}, {160.0, 40}};
    for (const Number& number : numbers) {
        RenderSpec spec;
        spec.symbology = number.symbology;
        spec.data = number.data;
        spec.moduleWidth = 3;
        spec.barHeight = 50;
        spec.humanReadable = true;
        const Picture rendered = test::render(spec);
        const auto clean = test::sweepOnly(test::placedAndRotated(rendered, 0), test::optionsFor(SYM_ALL));
        ASSERT_EQ(clean.size(), 1u) << number.data << ": " << test::describe(clean);
        for (std::size_t k = 0; k < std::size(views); ++k) {
            SCOPED_TRACE(std::string(number.data) + " at " + std::to_string(views[k].degrees) + " degrees");
            const auto seed = static_cast<std::uint32_t>(k + 1);
            const Picture picture =
                test::addNoise(test::blur(test::placedAndRotated(rendered, views[k].degrees), 1), views[k].noise, seed);
            const auto reads = test::tryingHarder(picture, test::optionsFor(SYM_ALL, kWanted));
            for (const Read& read : reads) {
                EXPECT_NE(read.symbology, SYM_UPCE) << test::describe(reads);
                EXPECT_NE(read.symbology, SYM_EAN8) << test::describe(reads);
            }
            ASSERT_EQ(reads.size(), 1u) << test::describe(reads);
            test::expectSameReading(reads[0], clean[0]);
        }
    }
}

// Lines of print: words of letters, each letter a few strokes one to three
// pixels wide with a crossbar now and then. Drawn from a seeded generator's
// raw output, so the picture is the same with any library.
Picture textLike(std::uint32_t seed) {
    constexpr std::uint32_t kWidth = 480;
    constexpr std::uint32_t kHeight = 300;
    constexpr std::uint32_t kLineHeight = 11;
    constexpr std::uint32_t kLinePitch = 18;
    constexpr std::uint8_t kInk = 20;
    std::mt19937 generator(seed);
    const auto pick = [&](std::uint32_t low, std::uint32_t high) { return low + generator() % (high - low + 1); };
    Picture picture(kWidth, kHeight);
    const auto fill = [&](std::uint32_t x0, std::uint32_t x1, std::uint32_t y0, std::uint32_t y1) {
        for (std::uint32_t y = y0; y < y1 && y < kHeight; ++y)
            for (std::uint32_t x = x0; x < x1 && x < kWidth; ++x) picture.at(x, y) = kInk;
    };
    for (std::uint32_t top = 20; top + kLineHeight + 20 < kHeight; top += kLinePitch) {
        std::uint32_t x = 20;
        while (x + 40 < kWidth) {
            const std::uint32_t letters = pick(1, 9);
            for (std::uint32_t l = 0; l < letters; ++l) {
                const std::uint32_t left = x;
                const std::uint32_t strokes = pick(1, 3);
                for (std::uint32_t s = 0; s < strokes; ++s) {
                    const std::uint32_t width = pick(1, 3);
                    const std::uint32_t rise = pick(0, 3) == 0 ? 4 : 0;  // an ascender
                    fill(x, x + width, top - rise, top + kLineHeight);
                    x += width + pick(1, 4);
                }
                if (pick(0, 2) == 0) fill(left, x, top + kLineHeight / 2, top + kLineHeight / 2 + 1);
                x += pick(1, 3);
            }
            x += pick(5, 12);
        }
    }
    return picture;
}

// Every row a copy of the first, noisy one: bars and spaces of random widths
// and greys across the whole picture.
Picture stripes(const Picture& picture, std::uint32_t seed) {
    Picture striped = test::addNoise(picture, 128, seed);
    for (std::uint32_t y = 1; y < striped.height; ++y)
        for (std::uint32_t x = 0; x < striped.width; ++x) striped.at(x, y) = striped.at(x, 0);
    return striped;
}

// Pictures with no barcode in them read to nothing.
TEST(TryHarderPhantoms, NoiseAndPrintGiveNothing) {
    constexpr std::uint8_t kMidGrey = 128;
    struct Case {
        const char* name;
        Picture picture;
    };
    const Picture grey(320, 240, kMidGrey);
    const Case cases[] = {
        {"full noise", test::addNoise(grey, 128, 1)},
        {"blurred noise", test::blur(test::addNoise(grey, 128, 3), 1)},
        {"random stripes: noise of one row drawn down every row", stripes(grey, 4)},
        {"random stripes, turned 40 degrees", test::rotate(stripes(grey, 5), 40.0)},
        {"lines of print", textLike(1)},
        {"lines of print, turned 30 degrees", test::rotate(textLike(2), 30.0)},
        {"lines of print, blurred", test::blur(textLike(3), 1)},
    };
    for (const Case& c : cases) {
        const auto reads = test::tryingHarder(c.picture, test::optionsFor(SYM_ALL, kWanted));
        EXPECT_TRUE(reads.empty()) << c.name << ": " << test::describe(reads);
    }
}

// A UPC-E of number system 1 is not read (its parities are those of number
// system 0 turned over). Blurred, shrunk and cut tight, its bars widened or
// narrowed all alike read as another number of system 0 now and then, and
// the lines of a sharp print all agree on it: none of that may be given.
// Each case is one the engine once gave a number for.
TEST(TryHarderPhantoms, TightCropsOfUpceNumberSystemOneGiveNothing) {
    struct Case {
        const char* data;
        std::uint32_t blurRadius;
        double shrink;
        std::uint32_t marginLeft, marginRight;  // pixels of light kept beside the bars
    };
    const Case cases[] = {
        {"1471101", 2, 0.68, 0, 0}, {"1808633", 2, 0.55, 0, 0}, {"1619816", 2, 0.56, 2, 1},
        {"1070477", 2, 0.74, 1, 2}, {"1250069", 1, 0.45, 1, 0}, {"1237287", 1, 0.45, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        RenderSpec spec;
        spec.symbology = SYM_UPCE;
        spec.data = c.data;
        spec.moduleWidth = 4;
        spec.barHeight = 40;
        const Picture small = test::shrunk(test::blur(test::render(spec), c.blurRadius), c.shrink);
        // The bars' extent along the middle row, then the crop around it.
        std::uint32_t first = small.width;
        std::uint32_t last = 0;
        for (std::uint32_t x = 0; x < small.width; ++x) {
            if (small.at(x, small.height / 2) >= 128) continue;
            first = std::min(first, x);
            last = std::max(last, x);
        }
        ASSERT_LT(first, last);
        const std::uint32_t left = first > c.marginLeft ? first - c.marginLeft : 0;
        const std::uint32_t right = std::min(small.width - 1, last + c.marginRight);
        const Picture crop = test::cropped(small, left, 2, right - left + 1, small.height - 4);
        const auto reads = test::tryingHarder(crop, test::optionsFor(SYM_ALL));
        EXPECT_TRUE(reads.empty()) << test::describe(reads);
    }
}

// A binary PGM written by the renders of the benchmark, as a Picture.
Picture readFixture(const std::string& name) {
    std::ifstream file(std::string(VANTRY_ENGINE_FIXTURES) + "/" + name, std::ios::binary);
    std::string magic;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t maximum = 0;
    file >> magic >> width >> height >> maximum;
    file.get();
    Picture picture(width, height);
    file.read(reinterpret_cast<char*>(picture.pixels.data()), static_cast<std::streamsize>(picture.pixels.size()));
    EXPECT_TRUE(magic == "P5" && maximum == 255 && file) << name;
    return picture;
}

// A UPC-E of number system 1 (109 x 76 pixels, modules of 2.1 pixels,
// blurred and turned a little, its light margin cut to under a module on
// both sides) read inverted: slivers of its light margin at the picture's
// border stood for end bars, the border for the quiet zones, and the
// symbol's spaces gave another number.
TEST(TryHarderPhantoms, LightMarginsAtTheBorderAreNoInvertedSymbol) {
    const Picture crop = readFixture("upce-system-1-tight-crop.pgm");
    ASSERT_EQ(crop.width, 109u);
    const auto reads = test::tryingHarder(crop, test::optionsFor(SYM_ALL));
    EXPECT_TRUE(reads.empty()) << test::describe(reads);
}

}  // namespace
}  // namespace vantry
