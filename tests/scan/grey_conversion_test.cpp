/*
 * Checks the conversion of colour pixels to 8-bit grey: channel weights, row placement and reuse
 * of a target image. Cases describe pixels as red, green and blue, and makeBlock lays them out in
 * the byte order and row stride that convertColourBlockToGrey reads. The grey result is packed,
 * with pixel (x, y) at y * width + x whatever the stride of the source.
 */
#include "scan/grey_conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vantry {
namespace {

struct Colour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t unused;
};

// A block of colour pixels in blue, green, red, unused order, rows
// rowStride bytes apart; padding bytes are filled with a marker value.
std::vector<std::uint8_t> makeBlock(const std::vector<Colour>& pixels, std::uint32_t width,
                                    std::size_t rowStride) {
    // Not zero, so a conversion that ignored the stride would pick up visible wrong values from
    // the padding.
    constexpr std::uint8_t kPadding = 0xA5;
    // Expects whole rows: the pixel count must be a multiple of width, and rowStride must cover
    // width pixels.
    const std::size_t height = pixels.size() / width;
    std::vector<std::uint8_t> block(rowStride * height, kPadding);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // With width 7 and stride 40, pixel 8 is row 1, column 1, and starts at byte 40 + 4 = 44.
        std::uint8_t* p = block.data() + (i / width) * rowStride + (i % width) * kBytesPerColourPixel;
        p[kBlueByte] = pixels[i].blue;
        p[kGreenByte] = pixels[i].green;
        p[kRedByte] = pixels[i].red;
        p[3] = pixels[i].unused;
    }
    return block;
}

struct LumaCase {
    const char* name;
    Colour colour;
    std::uint8_t grey;
};

// The weights are 299, 587 and 114 per thousand and the fraction is dropped. Blue 8 gives 912 /
// 1000 = 0 and blue 9 gives 1026 / 1000 = 1. The weights add up to 1000, so equal channels keep
// their value.
const LumaCase lumaCases[] = {
    {"white", {255, 255, 255, 0}, 255},
    {"black", {0, 0, 0, 0}, 0},
    {"darkest grey", {1, 1, 1, 0}, 1},
    {"pure red", {255, 0, 0, 0}, 76},
    {"pure green", {0, 255, 0, 0}, 149},
    {"pure blue", {0, 0, 255, 0}, 29},
    {"blue 8 rounds down to 0", {0, 0, 8, 0}, 0},
    {"blue 9 reaches 1", {0, 0, 9, 0}, 1},
    {"red 4 reaches 1", {4, 0, 0, 0}, 1},
    {"red 3 stays 0", {3, 0, 0, 0}, 0},
    {"mid grey", {128, 128, 128, 0}, 128},
    {"the fourth byte is ignored", {128, 128, 128, 255}, 128},
    {"mixed colour", {200, 100, 50, 7}, 124},  // (59800 + 58700 + 5700) / 1000 = 124.2
};

TEST(GreyConversion, LumaOfSinglePixels) {
    for (const LumaCase& c : lumaCases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> block = makeBlock({c.colour}, 1, kBytesPerColourPixel);
        GreyImage grey;
        ASSERT_TRUE(convertColourBlockToGrey(block.data(), kBytesPerColourPixel, 1, 1, grey));
        ASSERT_EQ(grey.width, 1u);
        ASSERT_EQ(grey.height, 1u);
        EXPECT_EQ(grey.pixels[0], c.grey);
        // Holds for the black pixel too: this is the top of the grey scale, not the brightest
        // value found.
        EXPECT_EQ(grey.maxValue, 255);
    }
}

struct LayoutCase {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
    std::size_t extraStride;  // padding bytes after each row of the block
};

const LayoutCase layoutCases[] = {
    {"one column", 1, 4, 0},
    {"odd width", 3, 2, 0},
    {"odd width and height", 5, 3, 0},
    {"padded rows", 7, 3, 12},
    {"one row", 9, 1, 0},
};

// Each pixel gets a distinct grey (r = g = b), so a misplaced row or column
// shows up as a wrong value at its index.
TEST(GreyConversion, RowsLandAtRowTimesWidth) {
    for (const LayoutCase& c : layoutCases) {
        SCOPED_TRACE(c.name);
        std::vector<Colour> pixels;
        for (std::uint32_t i = 0; i < c.width * c.height; ++i) {
            // The largest layout has 21 pixels, so the values run from 10 to 150 and neither wrap
            // in a byte nor repeat.
            const auto v = static_cast<std::uint8_t>(10 + 7 * i);
            pixels.push_back({v, v, v, 0});
        }
        const std::size_t stride = c.width * kBytesPerColourPixel + c.extraStride;
        const std::vector<std::uint8_t> block = makeBlock(pixels, c.width, stride);
        GreyImage grey;
        ASSERT_TRUE(convertColourBlockToGrey(block.data(), stride, c.width, c.height, grey));
        ASSERT_EQ(grey.width, c.width);
        ASSERT_EQ(grey.height, c.height);
        for (std::uint32_t y = 0; y < c.height; ++y) {
            for (std::uint32_t x = 0; x < c.width; ++x) {
                EXPECT_EQ(grey.pixels[y * c.width + x], pixels[y * c.width + x].red) << "at " << x << "," << y;
            }
        }
    }
}

TEST(GreyConversion, ReplacesAnEarlierImage) {
    GreyImage grey;
    // Starts larger than the result, so leftover dimensions from the 100 by 100 image would fail
    // the size checks.
    grey.allocate(100, 100);
    const std::vector<std::uint8_t> block = makeBlock({{255, 0, 0, 0}, {0, 255, 0, 0}}, 2, 8);
    ASSERT_TRUE(convertColourBlockToGrey(block.data(), 8, 2, 1, grey));
    ASSERT_EQ(grey.width, 2u);
    ASSERT_EQ(grey.height, 1u);
    EXPECT_EQ(grey.pixels[0], 76);
    EXPECT_EQ(grey.pixels[1], 149);
}

}  // namespace
}  // namespace vantry
