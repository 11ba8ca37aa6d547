/*
 * Builds the flat picture that is later viewed at an angle, and the surroundings added after that.
 * label places a rendered symbol on a larger canvas and draws rows of glyph-like strokes above it,
 * and printLevels then maps the black and white result to greys. clutter works on the finished
 * view instead, and needs the label's box there, which turnedExtent helps to find. Boxes and
 * strokes alike go through fill, which does the clipping. The random choices come from the
 * caller's Dice, so the order of draws decides the picture.
 */
#include "bench/label_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <numeric>
#include <vector>

namespace vantry::bench {
namespace {

constexpr std::uint8_t kWhite = 255;
constexpr Range kLabelSide{3, 12};        // modules of label beyond the quiet zone
constexpr Range kTextModules{4, 7};       // height of the printed text
constexpr Range kClutterSide{8, 80};      // output pixels
constexpr std::uint32_t kClutterTries = 8;

// The box is half-open, x0 to x1 - 1, and is clipped to the picture, so callers may pass boxes
// that run over an edge. One with x1 <= x0 paints nothing.
void fill(test::Picture& picture, long long x0, long long y0, long long x1, long long y1, std::uint8_t grey) {
    for (long long y = std::max(0LL, y0); y < std::min<long long>(picture.height, y1); ++y)
        for (long long x = std::max(0LL, x0); x < std::min<long long>(picture.width, x1); ++x)
            picture.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) = grey;
}

// A line of print-like glyphs, each an outline with sometimes a stroke
// across, so that the label carries the edges text gives a reader.
void drawTextLine(test::Picture& label, long long x0, long long x1, long long top, long long height, Dice& dice) {
    // At least one pixel, so that low text still has strokes; a height of 30 gives 4.
    const long long stroke = std::max(1LL, height / 7);
    long long x = x0;
    while (x < x1) {
        const auto glyph = static_cast<long long>(static_cast<double>(height) * dice.uniform(0.4, 0.8));
        // A glyph that would pass x1 ends the line instead of being cut off.
        if (x + glyph > x1) break;
        fill(label, x, top, x + stroke, top + height, 0);
        fill(label, x + glyph - stroke, top, x + glyph, top + height, 0);
        if (dice.chance(0.6)) fill(label, x, top, x + glyph, top + stroke, 0);
        if (dice.chance(0.6)) fill(label, x, top + height - stroke, x + glyph, top + height, 0);
        if (dice.chance(0.3)) fill(label, x, top + height / 2, x + glyph, top + height / 2 + stroke, 0);
        // Mostly a letter gap, sometimes a word gap: 6 or 24 pixels at height 30. The height must
        // be at least 3, or x might not advance and the loop would not end.
        x += glyph + static_cast<long long>(static_cast<double>(height) * (dice.chance(0.15) ? 0.8 : 0.2));
    }
}

}  // namespace

std::string describe(const char* format, double a, double b, double c, double d, double e, double f) {
    // Text beyond 159 characters is cut off. Each argument is a double, so the format may hold
    // floating-point conversions alone; arguments it does not use are ignored.
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, a, b, c, d, e, f);
    return buffer;
}

std::uint32_t symbolWidth(const test::RenderSpec& spec) {
    const std::vector<std::uint32_t> widths = test::elementWidths(spec);
    return std::accumulate(widths.begin(), widths.end(), 0U);
}

void printLevels(test::Picture& picture, double ink, double paper) {
    // Linear between the two greys: with ink 40 and paper 220, 0 becomes 40, 51 becomes 76 and 255
    // becomes 220.
    for (std::uint8_t& p : picture.pixels) p = static_cast<std::uint8_t>(std::lround(ink + (paper - ink) * p / kWhite));
}

test::Picture label(const test::Picture& symbol, std::uint32_t module, Dice& dice) {
    const auto side = static_cast<std::uint32_t>(module * dice.within(kLabelSide));
    const auto textHeight = static_cast<long long>(module * dice.within(kTextModules));
    const std::uint32_t lines = 1 + dice.below(2);
    // Each line takes twice its height, the second half being the gap below. With side 30, text
    // height 24 and two lines, top is 126 and the lines start at 30 and 78.
    const auto top = static_cast<std::uint32_t>(side + lines * 2 * textHeight);
    test::Picture out = test::placeOnCanvas(symbol, symbol.width + 2 * side, symbol.height + top + side,
                                            static_cast<std::int32_t>(side), static_cast<std::int32_t>(top));
    for (std::uint32_t line = 0; line < lines; ++line) {
        const long long y = side + static_cast<long long>(line) * 2 * textHeight;
        // The line starts above the first bar and ends up to 20 modules short of the symbol
        // picture's right edge, so line lengths vary.
        const auto end = static_cast<long long>(out.width - side - kQuietModules * module * dice.uniform(0, 2));
        drawTextLine(out, side + kQuietModules * module, end, y, textHeight, dice);
    }
    return out;
}

void clutter(test::Picture& picture, double labelLeft, double labelTop, double labelRight, double labelBottom, Dice& dice) {
    for (std::uint32_t i = 0; i < kClutterTries; ++i) {
        const double x = dice.uniform(0, picture.width);
        const double y = dice.uniform(0, picture.height);
        const double w = dice.within(kClutterSide);
        const double h = dice.within(kClutterSide);
        // A box that overlaps the label is dropped and not drawn again, so fewer than
        // kClutterTries boxes may appear.
        if (x < labelRight && x + w > labelLeft && y < labelBottom && y + h > labelTop) continue;
        fill(picture, std::lround(x), std::lround(y), std::lround(x + w), std::lround(y + h),
             static_cast<std::uint8_t>(dice.below(220)));
    }
}

void turnedExtent(double w, double h, double degrees, double& bw, double& bh) {
    const double radians = degrees * std::numbers::pi / kHalfTurnDegrees;
    // The absolute values keep the extent positive past 90 degrees. A 100 x 40 box turned by 30
    // degrees takes about 106.6 x 84.6.
    bw = std::abs(std::cos(radians)) * w + std::abs(std::sin(radians)) * h;
    bh = std::abs(std::sin(radians)) * w + std::abs(std::cos(radians)) * h;
}

}  // namespace vantry::bench
