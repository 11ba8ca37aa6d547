// The test-symbol support itself: geometry of rendered symbols, the data
// forms handed to zint, and the picture transforms other tests rely on.
#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>

#include "tests/support/symbols.h"

namespace vantry::test {
namespace {

std::uint32_t sum(const std::vector<std::uint32_t>& widths) {
    return std::accumulate(widths.begin(), widths.end(), std::uint32_t{0});
}

// A picture whose every pixel differs from its neighbours, so any misplaced
// pixel shows.
Picture ramp(std::uint32_t width, std::uint32_t height) {
    Picture picture(width, height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) picture.at(x, y) = static_cast<std::uint8_t>((7 * x + 31 * y) % 256);
    return picture;
}

TEST(RenderTest, Code39WidthFollowsWideRatio) {
    // "*A*": three characters of six narrow and three wide elements, two
    // narrow gaps between them, ten modules of quiet zone each side.
    struct Case {
        double wideRatio;
        std::uint32_t width;
    };
    const Case cases[] = {
        {2.0, (3 * (6 + 3 * 2) + 2 + 20) * 2},  // 116, zint's own Code 39 at module 2
        {3.0, (3 * (6 + 3 * 3) + 2 + 20) * 2},  // 134
    };
    for (const Case& c : cases) {
        RenderSpec spec;
        spec.data = "A";
        spec.moduleWidth = 2;
        spec.wideRatio = c.wideRatio;
        const Picture picture = render(spec);
        EXPECT_EQ(picture.width, c.width) << c.wideRatio;
        EXPECT_EQ(picture.height, 60U + 2 * 20) << c.wideRatio;
        EXPECT_EQ(picture.at(19, 20), 255) << "quiet zone";
        EXPECT_EQ(picture.at(20, 20), 0) << "first bar";
        EXPECT_EQ(picture.at(20, 79), 0) << "last bar row";
        EXPECT_EQ(picture.at(20, 80), 255) << "below the bars";
    }
}

TEST(RenderTest, TwoWidthElementsAreExactPixelCounts) {
    RenderSpec spec;
    spec.data = "A";
    spec.moduleWidth = 2;
    spec.wideRatio = 2.5;
    const std::vector<std::uint32_t> widths = elementWidths(spec);
    ASSERT_EQ(widths.size(), 3U * 9 + 2);
    // The start character "*" is n w n n w n w n n, then a narrow gap.
    const std::vector<std::uint32_t> start = {2, 5, 2, 2, 5, 2, 5, 2, 2, 2};
    EXPECT_EQ(std::vector<std::uint32_t>(widths.begin(), widths.begin() + 10), start);
}

TEST(RenderTest, EanUpcDataForms) {
    struct Case {
        std::uint32_t symbology;
        const char* data;
        const char* text;
        std::uint32_t modules;
    };
    const Case cases[] = {
        {SYM_EAN13, "123456789012", "1234567890128", 95},
        {SYM_EAN13, "1234567890128", "1234567890128", 95},
        {SYM_UPCA, "01234567890", "012345678905", 95},
        {SYM_UPCA, "012345678905", "012345678905", 95},
        {SYM_EAN8, "1234567", "12345670", 67},
        {SYM_EAN8, "12345670", "12345670", 67},
        {SYM_UPCE, "0123456", "01234565", 51},
        {SYM_UPCE, "01234565", "01234565", 51},
    };
    for (const Case& c : cases) {
        RenderSpec spec;
        spec.symbology = c.symbology;
        spec.data = c.data;
        spec.moduleWidth = 1;
        EXPECT_EQ(humanReadableText(spec), c.text) << c.data;
        EXPECT_EQ(sum(elementWidths(spec)), c.modules) << c.data;
    }
}

TEST(RenderTest, CheckCharacters) {
    struct Case {
        std::uint32_t symbology;
        const char* data;
        bool addCheck;
        const char* text;
    };
    const Case cases[] = {
        {SYM_CODE39, "A", false, "*A*"},
        {SYM_CODE39, "A", true, "*AA*"},   // modulo 43 of "A" is "A"
        {SYM_I2OF5, "123", true, "1236"},
        {SYM_I2OF5, "123", false, "0123"},  // padded to an even count
        {SYM_CODE11, "123", false, "123"},
        {SYM_CODE11, "123", true, "123-4"},  // two check digits
    };
    for (const Case& c : cases) {
        RenderSpec spec;
        spec.symbology = c.symbology;
        spec.data = c.data;
        spec.addCheckCharacter = c.addCheck;
        EXPECT_EQ(humanReadableText(spec), c.text) << c.data << " " << c.addCheck;
    }

    // zint does not print Codabar's check character; it adds one character
    // of eight elements.
    RenderSpec codabar;
    codabar.symbology = SYM_CODABAR;
    codabar.data = "A123B";
    const std::size_t plain = elementWidths(codabar).size();
    codabar.addCheckCharacter = true;
    EXPECT_EQ(elementWidths(codabar).size(), plain + 8);
}

TEST(RenderTest, RefusesWhatZintWouldNotMakeAsAsked) {
    struct Case {
        const char* name;
        std::uint32_t symbology;
        const char* data;
        std::uint32_t moduleWidth;
    };
    const Case cases[] = {
        {"wrong EAN-13 check digit", SYM_EAN13, "1234567890120", 2},
        {"EAN-8 length zint reads as an add-on", SYM_EAN8, "12345", 2},
        {"EAN-8 with check zint would pad to EAN-13", SYM_EAN13, "12345670", 2},
        {"Codabar without start letter", SYM_CODABAR, "123", 2},
        {"two symbology bits", SYM_CODE39 | SYM_CODE128, "A", 2},
        {"zero module width", SYM_CODE39, "A", 0},
    };
    for (const Case& c : cases) {
        RenderSpec spec;
        spec.symbology = c.symbology;
        spec.data = c.data;
        spec.moduleWidth = c.moduleWidth;
        EXPECT_THROW(render(spec), std::runtime_error) << c.name;
    }
}

TEST(RenderTest, HumanReadableTextGoesUnderUnchangedBars) {
    for (const std::uint32_t symbology : {SYM_CODE39, SYM_EAN13}) {
        RenderSpec spec;
        spec.symbology = symbology;
        spec.data = symbology == SYM_EAN13 ? "123456789012" : "CODE";
        spec.moduleWidth = 3;
        const Picture plain = render(spec);
        spec.humanReadable = true;
        const Picture text = render(spec);
        ASSERT_EQ(text.width, plain.width);
        ASSERT_GT(text.height, plain.height);
        const std::uint32_t barsEnd = 30 + spec.barHeight;
        for (std::uint32_t y = 0; y < barsEnd; ++y)
            for (std::uint32_t x = 0; x < plain.width; ++x) ASSERT_EQ(text.at(x, y), plain.at(x, y)) << x << "," << y;
        std::uint32_t dark = 0;
        for (std::uint32_t y = barsEnd; y < text.height; ++y)
            for (std::uint32_t x = 0; x < text.width; ++x) dark += text.at(x, y) < 128;
        EXPECT_GT(dark, 0U) << symbology;
    }
}

TEST(RenderTest, DrawElementsPlacesBarsAndSpaces) {
    const Picture picture = drawElements({1, 2, 3}, 4, 5);
    EXPECT_EQ(picture.width, 6U + 10);
    EXPECT_EQ(picture.height, 4U + 10);
    const std::uint8_t expected[] = {255, 0, 255, 255, 0, 0, 0, 255};
    for (std::uint32_t i = 0; i < 8; ++i) EXPECT_EQ(picture.at(4 + i, 5), expected[i]) << i;
}

TEST(TransformTest, RotateByZeroIsIdentity) {
    const Picture picture = ramp(13, 7);
    EXPECT_EQ(rotate(picture, 0).pixels, picture.pixels);
}

TEST(TransformTest, QuarterTurnsSwapSidesAndTurnCounterClockwise) {
    const Picture picture = ramp(13, 7);
    const Picture turned = rotate(picture, 90);
    ASSERT_EQ(turned.width, 7U);
    ASSERT_EQ(turned.height, 13U);
    // On screen, the right end comes up to the top: the top-right pixel
    // becomes the top-left one.
    EXPECT_EQ(turned.at(0, 0), picture.at(12, 0));
    EXPECT_EQ(turned.at(6, 12), picture.at(0, 6));
    EXPECT_EQ(rotate(turned, -90).pixels, picture.pixels);
    EXPECT_EQ(rotate(rotate(turned, 90), 180).pixels, picture.pixels);
}

TEST(TransformTest, ObliqueRotationEnlargesWithWhiteCorners) {
    const Picture black(40, 20, 0);
    const Picture turned = rotate(black, 45);
    const auto side = static_cast<std::uint32_t>(std::ceil(60 / std::sqrt(2.0)));
    EXPECT_EQ(turned.width, side);
    EXPECT_EQ(turned.height, side);
    EXPECT_EQ(turned.at(0, 0), 255);
    EXPECT_EQ(turned.at(side / 2, side / 2), 0);
}

TEST(TransformTest, MirrorReversesRows) {
    const Picture picture = ramp(5, 3);
    const Picture mirrored = mirror(picture);
    EXPECT_EQ(mirrored.at(0, 2), picture.at(4, 2));
    EXPECT_EQ(mirror(mirrored).pixels, picture.pixels);
}

TEST(TransformTest, PlaceOnCanvasClipsAtTheEdges) {
    const Picture picture = ramp(4, 4);
    const Picture canvas = placeOnCanvas(picture, 6, 5, -1, 3);
    EXPECT_EQ(canvas.at(0, 3), picture.at(1, 0));
    EXPECT_EQ(canvas.at(2, 4), picture.at(3, 1));
    EXPECT_EQ(canvas.at(3, 3), 255);
    EXPECT_EQ(canvas.at(0, 2), 255);
}

TEST(DegradeTest, NoiseIsSeededAndBounded) {
    const Picture grey(50, 20, 128);
    const Picture a = addNoise(grey, 10, 7);
    EXPECT_EQ(addNoise(grey, 10, 7).pixels, a.pixels);
    EXPECT_NE(addNoise(grey, 10, 8).pixels, a.pixels);
    for (const std::uint8_t pixel : a.pixels) {
        EXPECT_GE(pixel, 118);
        EXPECT_LE(pixel, 138);
    }
}

TEST(DegradeTest, BlurSpreadsAnEdgeOverTheBox) {
    const Picture edge = drawElements({10}, 10, 10);  // bar from x = 10 to 19
    EXPECT_EQ(blur(edge, 0).pixels, edge.pixels);
    const Picture blurred = blur(edge, 1);
    const std::uint32_t y = 15;
    EXPECT_EQ(blurred.at(8, y), 255);
    EXPECT_EQ(blurred.at(9, y), 170);
    EXPECT_EQ(blurred.at(10, y), 85);
    EXPECT_EQ(blurred.at(11, y), 0);
    EXPECT_EQ(blurred.at(0, 0), 255);
}

TEST(PictureTest, ToGreyCopiesPixels) {
    const Picture picture = ramp(3, 2);
    GreyImage grey;
    picture.toGrey(grey);
    EXPECT_EQ(grey.width, 3U);
    EXPECT_EQ(grey.height, 2U);
    EXPECT_EQ(grey.maxValue, 255);
    EXPECT_EQ(grey.at(2, 1), picture.at(2, 1));
}

}  // namespace
}  // namespace vantry::test
