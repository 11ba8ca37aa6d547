// The reader on images of extreme shape and content: the smallest size the
// scanner accepts, strips 20000 pixels long, and pictures with no barcode in
// them (uniform, noise, checkerboards). They must decode without a crash or
// an out-of-bounds access (the sanitizer build runs them too) and report
// nothing that is not there.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/scan.h"
#include "tests/support/symbols.h"

namespace vantry {
namespace {

using test::Picture;

constexpr std::uint32_t kSmallestScanned = 60;
constexpr std::uint32_t kStripLength = 20000;

enum class Pattern { White, Black, Noise, Checkerboard1, Checkerboard4 };

struct Shape {
    std::uint32_t width;
    std::uint32_t height;
};

const char* nameOf(Pattern pattern) {
    switch (pattern) {
    case Pattern::White: return "white";
    case Pattern::Black: return "black";
    case Pattern::Noise: return "noise";
    case Pattern::Checkerboard1: return "checkerboard of 1-pixel squares";
    case Pattern::Checkerboard4: return "checkerboard of 4-pixel squares";
    }
    return "";
}

Picture paint(const Shape& shape, Pattern pattern) {
    constexpr std::uint8_t kBlack = 0;
    constexpr std::uint8_t kMidGrey = 128;
    constexpr std::uint32_t kFullNoise = 128;
    constexpr std::uint32_t kNoiseSeed = 11;
    switch (pattern) {
    case Pattern::White: return Picture(shape.width, shape.height);
    case Pattern::Black: return Picture(shape.width, shape.height, kBlack);
    case Pattern::Noise: return test::addNoise(Picture(shape.width, shape.height, kMidGrey), kFullNoise, kNoiseSeed);
    case Pattern::Checkerboard1:
    case Pattern::Checkerboard4: {
        const std::uint32_t square = pattern == Pattern::Checkerboard1 ? 1 : 4;
        Picture picture(shape.width, shape.height);
        for (std::uint32_t y = 0; y < shape.height; ++y) {
            for (std::uint32_t x = 0; x < shape.width; ++x) {
                if ((x / square + y / square) % 2 == 0) picture.at(x, y) = kBlack;
            }
        }
        return picture;
    }
    }
    return {};
}

// Every pattern on the shape, and a region of it (the crop keeps all but a
// 1-pixel border).
void expectNothingFound(const Shape& shape) {
    constexpr Pattern kPatterns[] = {Pattern::White, Pattern::Black, Pattern::Noise, Pattern::Checkerboard1,
                                     Pattern::Checkerboard4};
    for (Pattern pattern : kPatterns) {
        const Picture picture = paint(shape, pattern);
        const std::string where = std::to_string(shape.width) + "x" + std::to_string(shape.height) + " " +
                                  nameOf(pattern);
        EXPECT_TRUE(test::scan(picture, test::optionsFor(SYM_ALL, 1)).empty()) << where;
        if (pattern != Pattern::Checkerboard4) continue;
        const Region inner{1, 1, static_cast<std::int32_t>(shape.width) - 3,
                           static_cast<std::int32_t>(shape.height) - 3};
        EXPECT_TRUE(test::scan(picture, test::optionsFor(SYM_ALL, 3), &inner).empty()) << where << " region";
    }
}

TEST(ExtremeImages, SmallestScannedImageWithoutBarcodeYieldsNothing) {
    expectNothingFound({kSmallestScanned, kSmallestScanned});
}

TEST(ExtremeImages, TallStripWithoutBarcodeYieldsNothing) { expectNothingFound({kSmallestScanned, kStripLength}); }

TEST(ExtremeImages, WideStripWithoutBarcodeYieldsNothing) { expectNothingFound({kStripLength, kSmallestScanned}); }

// Images below the scanner's minimum, down to nothing at all, decode to
// nothing without touching pixels that are not there.
TEST(ExtremeImages, ImagesBelowTheMinimumYieldNothing) {
    constexpr Shape kTooSmall[] = {{0, 0}, {1, 1}, {59, 60}, {60, 59}, {1, kStripLength}, {kStripLength, 1}};
    for (const Shape& shape : kTooSmall) {
        GreyImage image;
        image.allocate(shape.width, shape.height);
        image.maxValue = 255;
        for (std::size_t i = 0; i < static_cast<std::size_t>(shape.width) * shape.height; ++i) image.pixels[i] = 0;
        Reader reader;
        DecodeOptions options;
        options.symbologyMask = SYM_ALL;
        reader.setOptions(options);
        ResultList results;
        EXPECT_EQ(reader.decode(image, results), READER_OK) << shape.width << "x" << shape.height;
        EXPECT_EQ(results.count(), 0u) << shape.width << "x" << shape.height;
    }
}

// A symbol at the far end of a strip is still found: the scan lines of a
// 20000-pixel strip reach it, and its outline lies where it was drawn.
TEST(ExtremeImages, SymbolAtTheFarEndOfAStripIsRead) {
    test::RenderSpec spec;
    spec.symbology = SYM_CODE39;
    spec.data = "VANTRY";
    spec.moduleWidth = 2;
    spec.barHeight = 30;
    const Picture symbol = test::render(spec);
    constexpr std::int32_t kFromTheEnd = 600;
    const std::int32_t along = static_cast<std::int32_t>(kStripLength) - kFromTheEnd;
    // The picture's vertical margins are cut off by the 60-pixel strip; the
    // bars keep their quiet zones along the strip.
    const std::int32_t across = (static_cast<std::int32_t>(kSmallestScanned) - static_cast<std::int32_t>(symbol.height)) / 2;

    struct Case {
        const char* name;
        Picture picture;
        std::int32_t minAlong;  // the outline lies beyond this coordinate along the strip
        bool alongX;
    };
    const Case cases[] = {
        {"wide strip", test::placeOnCanvas(symbol, kStripLength, kSmallestScanned, along, across), along, true},
        {"tall strip", test::placeOnCanvas(test::rotate(symbol, 90.0), kSmallestScanned, kStripLength, across, along),
         along, false},
    };
    for (const Case& c : cases) {
        const auto reads = test::scan(c.picture, test::optionsFor(SYM_ALL, 1));
        ASSERT_EQ(reads.size(), 1u) << c.name;
        EXPECT_EQ(reads[0].symbology, SYM_CODE39) << c.name;
        EXPECT_EQ(reads[0].text, "VANTRY") << c.name;
        for (const Point& corner : reads[0].corners) {
            EXPECT_GE(c.alongX ? corner.x : corner.y, c.minAlong) << c.name;
        }
    }
}

}  // namespace
}  // namespace vantry
