/*
 * Makes benchmark pictures by rendering a random bar symbol large and in black and white, then
 * degrading it into something like a photograph or a small crop. The three case functions follow
 * one path: seed a Dice, pick the symbol, render it, map it to ink and paper greys, resample it
 * through a View with look, then apply light, blur and noise, with JPEG last for photographs and
 * strips. All random choices of a case come from its one Dice in a fixed order, so adding,
 * removing or moving a draw changes what follows for the same seed. Each set keeps its ranges in a
 * namespace that also feeds its description.
 */
#include "bench/render_sets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <numeric>
#include <stdexcept>

#include "bench/camera.h"
#include "bench/symbol_data.h"

namespace vantry::bench {
namespace {

constexpr std::uint8_t kWhite = 255;
constexpr std::uint32_t kQuietModules = 10;  // around the symbol as rendered, before any cropping
constexpr double kHalfTurnDegrees = 180.0;

// Photographs: rendered at 6 px per module, then reduced by the camera view.
namespace photo {
// Larger than the top of kModule, so the camera view shrinks the rendering and never has to
// enlarge it: the scale runs from 1.3 / 6 = 0.22 to 2.6 / 6 = 0.43.
constexpr std::uint32_t kSourceModule = 6;
constexpr Range kModule{1.3, 2.6};               // output pixels
constexpr double kMostTilt = 0.05;               // scale change at half the picture's size from its centre
// Gaussian deviation in modules. Beyond about 0.6 (a blur 1.4 modules wide
// at half height, on top of the sensor's own pixel averaging and the JPEG
// loss) the narrow elements fade into their neighbours and no reader here
// reads more than a few in a hundred.
constexpr Range kBlurModules{0.3, 0.6};
constexpr Range kNoise{2.0, 8.0};                // grey levels of deviation
constexpr Range kLight{0.45, 0.9};               // the darkest corner's share of the light
// The bounds must be whole numbers, because the quality is drawn as an integer step up from the
// lower one.
constexpr Range kQuality{60, 85};                // JPEG
constexpr Range kInk{10, 70};                    // grey of the bars
constexpr Range kPaper{170, 245};                // grey of the label
constexpr Range kBackground{40, 200};            // grey around the label
constexpr Range kMargin{20, 120};                // output pixels around the label
constexpr Range kBarHeightShare{0.15, 0.5};      // of the symbol's width
constexpr Range kBarModules{15, 70};             // bounds of the bar height
constexpr Range kLabelSide{3, 12};               // modules of label beyond the quiet zone
constexpr Range kTextModules{4, 7};              // height of the printed text
constexpr Range kClutterSide{8, 80};             // output pixels
constexpr std::uint32_t kClutterTries = 8;
// The clutter keeps off the label's box grown by this share, which the
// perspective can move the label's corners by.
constexpr double kClutterClearance = 1.12;
}  // namespace photo

// Tight crops: rendered at 8 px per module, then reduced.
namespace crop {
constexpr std::uint32_t kSourceModule = 8;
constexpr Range kModule{1.5, 3.0};
constexpr Range kMarginModules{0, 3.0};          // each side, top and bottom too
constexpr Range kHeight{20, 90};                 // output pixels, margins included
// Keeps some bar to read when the margins would use up nearly the whole height drawn from kHeight.
constexpr double kLeastBarModules = 5;
constexpr Range kDegrees{-3.0, 3.0};
constexpr Range kBlurModules{0.3, 0.6};
constexpr Range kNoise{1.0, 4.0};
constexpr Range kLight{0.75, 1.0};
constexpr Range kInk{10, 60};
constexpr Range kPaper{190, 250};
}  // namespace crop

// Hard strips: thin, blurred, low-contrast crops, JPEG-compressed; rendered
// at 8 px per module, then reduced.
namespace strip {
constexpr std::uint32_t kSourceModule = 8;
constexpr Range kModule{1.2, 2.0};
constexpr Range kMarginModules{0, 3.0};
constexpr Range kHeight{13, 40};
constexpr double kLeastBarModules = 5;
constexpr Range kDegrees{-2.0, 2.0};
constexpr Range kBlurModules{0.4, 1.0};
constexpr Range kNoise{1.0, 4.0};
constexpr Range kLight{0.8, 1.0};
// The darkest paper stays above the lightest ink, so the contrast before light, blur and noise
// runs from 150 - 70 = 80 to 215 - 20 = 195 grey levels.
constexpr Range kInk{20, 70};
constexpr Range kPaper{150, 215};
constexpr Range kQuality{30, 75};
}  // namespace strip

// Every argument is a double, so the format may hold only floating-point conversions; integers
// such as the JPEG quality are converted on the way in and printed with %.0f. A text longer than
// the buffer is cut off, not overrun.
std::string describe(const char* format, double a, double b, double c, double d, double e, double f) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, a, b, c, d, e, f);
    return buffer;
}

// Width from the first bar to the last in source pixels, without the quiet zone. It depends on
// spec.moduleWidth, so that has to be set before the call.
std::uint32_t symbolWidth(const test::RenderSpec& spec) {
    const std::vector<std::uint32_t> widths = test::elementWidths(spec);
    return std::accumulate(widths.begin(), widths.end(), 0U);
}

// Black and white become the ink and paper greys of a print.
void printLevels(test::Picture& picture, double ink, double paper) {
    // A linear map: 0 gives the ink, 255 the paper, and greys between keep their share. With ink
    // 40 and paper 200, 128 becomes 40 + 160 * 128 / 255 = 120. It runs after the text is drawn,
    // so that text and bars get the same ink.
    for (std::uint8_t& p : picture.pixels) p = static_cast<std::uint8_t>(std::lround(ink + (paper - ink) * p / kWhite));
}

void fill(test::Picture& picture, long long x0, long long y0, long long x1, long long y1, std::uint8_t grey) {
    // The box is half open, so x1 and y1 are not painted, and it is clipped to the picture. Signed
    // coordinates let a box start left of or above the picture without wrapping round; an empty or
    // reversed box paints nothing.
    for (long long y = std::max(0LL, y0); y < std::min<long long>(picture.height, y1); ++y)
        for (long long x = std::max(0LL, x0); x < std::min<long long>(picture.width, x1); ++x)
            picture.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) = grey;
}

// A line of print-like glyphs, each an outline with sometimes a stroke
// across, so that the label carries the edges text gives a reader.
void drawTextLine(test::Picture& label, long long x0, long long x1, long long top, long long height, Dice& dice) {
    // At the label's text heights of 24 to 42 px a stroke is 3 to 6 px thick; the lower bound of 1
    // keeps very small text visible.
    const long long stroke = std::max(1LL, height / 7);
    long long x = x0;
    while (x < x1) {
        // The width is drawn before the check for room, so the glyph that no longer fits still
        // uses up a draw. Glyph and gap together must come to at least one pixel or x would stand
        // still; at the smallest height used here, 24, they advance by 9 + 4 = 13 px or more.
        const auto glyph = static_cast<long long>(static_cast<double>(height) * dice.uniform(0.4, 0.8));
        if (x + glyph > x1) break;
        fill(label, x, top, x + stroke, top + height, 0);
        fill(label, x + glyph - stroke, top, x + glyph, top + height, 0);
        if (dice.chance(0.6)) fill(label, x, top, x + glyph, top + stroke, 0);
        if (dice.chance(0.6)) fill(label, x, top + height - stroke, x + glyph, top + height, 0);
        if (dice.chance(0.3)) fill(label, x, top + height / 2, x + glyph, top + height / 2 + stroke, 0);
        // The wide gap, about one in seven, stands for the space between words.
        x += glyph + static_cast<long long>(static_cast<double>(height) * (dice.chance(0.15) ? 0.8 : 0.2));
    }
}

// The symbol with its quiet zone on a white label, one or two lines of text
// above it.
test::Picture label(const test::Picture& symbol, std::uint32_t module, Dice& dice) {
    const auto side = static_cast<std::uint32_t>(module * dice.within(photo::kLabelSide));
    const auto textHeight = static_cast<long long>(module * dice.within(photo::kTextModules));
    const std::uint32_t lines = 1 + dice.below(2);
    // Each line takes twice its height, the text and an equal gap below it. With side 30,
    // textHeight 24 and two lines, top is 30 + 96 = 126: the lines start at 30 and 78, and the
    // second ends at 102, 24 px above the symbol's quiet zone.
    const auto top = static_cast<std::uint32_t>(side + lines * 2 * textHeight);
    test::Picture out = test::placeOnCanvas(symbol, symbol.width + 2 * side, symbol.height + top + side,
                                            static_cast<std::int32_t>(side), static_cast<std::int32_t>(top));
    for (std::uint32_t line = 0; line < lines; ++line) {
        const long long y = side + static_cast<long long>(line) * 2 * textHeight;
        // The text starts level with the first bar and ends at a random point between the outer
        // edge of the right quiet zone and ten modules inside the last bar, so its length varies
        // from label to label.
        const auto end = static_cast<long long>(out.width - side - kQuietModules * module * dice.uniform(0, 2));
        drawTextLine(out, side + kQuietModules * module, end, y, textHeight, dice);
    }
    return out;
}

// Boxes of random grey on the background beside the label: other things on
// the table.
void clutter(test::Picture& picture, double labelLeft, double labelTop, double labelRight, double labelBottom, Dice& dice) {
    // The count is of tries, not of boxes: a box that would overlap the given rectangle is dropped
    // and not drawn again elsewhere, so a picture can end up with fewer boxes or none.
    for (std::uint32_t i = 0; i < photo::kClutterTries; ++i) {
        const double x = dice.uniform(0, picture.width);
        const double y = dice.uniform(0, picture.height);
        const double w = dice.within(photo::kClutterSide);
        const double h = dice.within(photo::kClutterSide);
        // Touching edges do not count as overlap. The skip comes before the grey is drawn, so a
        // dropped box uses four draws and a painted one five.
        if (x < labelRight && x + w > labelLeft && y < labelBottom && y + h > labelTop) continue;
        fill(picture, std::lround(x), std::lround(y), std::lround(x + w), std::lround(y + h),
             static_cast<std::uint8_t>(dice.below(220)));
    }
}

// The turned box of a w x h rectangle.
void turnedExtent(double w, double h, double degrees, double& bw, double& bh) {
    const double radians = degrees * std::numbers::pi / kHalfTurnDegrees;
    // The absolute values keep both terms positive past 90 degrees, where the cosine is negative.
    // A 200 x 100 box turned by 30 degrees needs 0.866 * 200 + 0.5 * 100 = 223 across and 0.5 *
    // 200 + 0.866 * 100 = 187 down.
    bw = std::abs(std::cos(radians)) * w + std::abs(std::sin(radians)) * h;
    bh = std::abs(std::sin(radians)) * w + std::abs(std::cos(radians)) * h;
}

}  // namespace

RenderedCase photoCase(Sym sym, std::uint32_t seed) {
    using namespace photo;
    Dice dice(seed);
    SymbolChoice choice = randomSymbol(sym, dice);
    test::RenderSpec& spec = choice.spec;
    spec.moduleWidth = kSourceModule;
    spec.quietZone = kQuietModules;
    spec.humanReadable = dice.chance(isEanUpc(sym) ? 0.8 : 0.4);
    // Has to follow the setting of moduleWidth, as the pixel width is divided by the same module
    // size to get modules.
    const double widthModules = static_cast<double>(symbolWidth(spec)) / kSourceModule;
    // The height follows the symbol's width within bounds. A symbol 95 modules wide with a share
    // of 0.3 gets 28.5 modules, or 171 px; with 0.15 it would get 14.25, which is raised to 15, or
    // 90 px.
    spec.barHeight = static_cast<std::uint32_t>(kSourceModule * std::clamp(widthModules * dice.within(kBarHeightShare), kBarModules.least, kBarModules.most));

    const double module = dice.within(kModule);
    const double degrees = dice.uniform(0, kHalfTurnDegrees);
    const double ink = dice.within(kInk);
    const double paper = dice.within(kPaper);
    const auto background = static_cast<std::uint8_t>(dice.within(kBackground));
    test::Picture source = label(test::render(spec), kSourceModule, dice);
    // Done before the view is taken, since the background is already a final grey and must not be
    // mapped to ink and paper.
    printLevels(source, ink, paper);

    View view;
    // Sizes up to here are in source pixels, 6 to a module; the scale turns them into output
    // pixels, in which the margins, the clutter and the blur are measured.
    view.scale = module / kSourceModule;
    view.degrees = degrees;
    double bw = 0;
    double bh = 0;
    turnedExtent(source.width * view.scale, source.height * view.scale, degrees, bw, bh);
    const double marginX = dice.within(kMargin);
    const double marginY = dice.within(kMargin);
    // The picture is sized from the turned label, not the upright one. A label that scales to 270
    // x 150 px and is turned by 90 degrees is 150 px across, and margins of 50 make the picture
    // 250 px wide.
    view.width = static_cast<std::uint32_t>(bw + 2 * marginX);
    view.height = static_cast<std::uint32_t>(bh + 2 * marginY);
    const double shiftX = dice.uniform(-0.5, 0.5) * marginX;
    const double shiftY = dice.uniform(-0.5, 0.5) * marginY;
    // The view's centre is in source pixels but the shift in output pixels, hence the division: 12
    // px at a scale of 0.3 are 40 source pixels.
    view.centreX = source.width / 2.0 + shiftX / view.scale;
    view.centreY = source.height / 2.0 + shiftY / view.scale;
    view.tiltX = dice.uniform(-kMostTilt, kMostTilt);
    view.tiltY = dice.uniform(-kMostTilt, kMostTilt);
    view.tiltSpan = std::max(view.width, view.height) / 2.0;
    test::Picture picture = look(source, view, background);

    const double midX = view.width / 2.0 - shiftX;
    const double midY = view.height / 2.0 - shiftY;
    const double clearX = bw / 2 * kClutterClearance;
    const double clearY = bh / 2 * kClutterClearance;
    // Painted on the finished view, so the boxes stay upright whatever the label's angle, yet
    // still get the same light, blur and noise as the label.
    clutter(picture, midX - clearX, midY - clearY, midX + clearX, midY + clearY, dice);
    const double darkest = dice.within(kLight);
    unevenLight(picture, darkest, dice);
    const double blurModules = dice.within(kBlurModules);
    // The deviation is drawn in modules and converted to output pixels, which makes the blur
    // equally hard for small and large modules: 0.5 at 2 px per module is 1 px. Noise has to come
    // after it, or the blur would smooth the noise away.
    gaussianBlur(picture, blurModules * module);
    const double noise = dice.within(kNoise);
    sensorNoise(picture, noise, dice);
    // The 1 added makes the upper bound reachable: 60 plus a draw below 26 gives 60 to 85.
    const auto quality = static_cast<int>(kQuality.least + dice.below(static_cast<std::uint32_t>(kQuality.most - kQuality.least) + 1));
    // Compression comes last, as in a camera, so it also acts on the noise. A failure ends the
    // case, so no uncompressed picture passes for a photograph.
    if (!jpegRoundTrip(picture, quality)) throw std::runtime_error("Qt cannot write and read JPEG here (imageformats plugin)");

    return {sym, choice.expected,
            describe("module %.2f px, %.0f deg, blur %.2f modules, noise %.1f, light %.2f, jpeg %.0f", module, degrees,
                     blurModules, noise, darkest, quality),
            std::move(picture)};
}

RenderedCase tightCropCase(Sym sym, std::uint32_t seed) {
    using namespace crop;
    Dice dice(seed);
    SymbolChoice choice = randomSymbol(sym, dice);
    test::RenderSpec& spec = choice.spec;
    spec.moduleWidth = kSourceModule;
    spec.quietZone = kQuietModules;
    const double module = dice.within(kModule);
    const double scale = module / kSourceModule;
    const double left = dice.within(kMarginModules);
    const double right = dice.within(kMarginModules);
    const double top = dice.within(kMarginModules);
    const double bottom = dice.within(kMarginModules);
    const double height = dice.within(kHeight);
    // The margins are part of the drawn height, so they are taken off before the bars get theirs.
    // With module 2, height 50 and margins 1 and 2, the bars get 25 - 3 = 22 modules. When the
    // floor applies the picture grows instead: height 20, module 3 and two margins of 3 leave
    // 0.67, raised to 5, and the picture is 11 * 3 = 33 px high.
    const double barModules = std::max(kLeastBarModules, height / module - top - bottom);
    spec.barHeight = static_cast<std::uint32_t>(barModules * kSourceModule);
    test::Picture source = test::render(spec);
    const double ink = dice.within(kInk);
    const double paper = dice.within(kPaper);
    printLevels(source, ink, paper);

    const double quiet = kQuietModules * kSourceModule;
    // The cut lies inside the rendered quiet zone: that is 80 px wide and a margin takes at most 3
    // * 8 = 24 of it, so the margin shows real label and the rest is there for the slight turn.
    const double x0 = quiet - left * kSourceModule;
    const double x1 = quiet + symbolWidth(spec) + right * kSourceModule;
    const double y0 = quiet - top * kSourceModule;
    const double y1 = quiet + spec.barHeight + bottom * kSourceModule;
    View view;
    view.scale = scale;
    view.degrees = dice.within(kDegrees);
    view.width = static_cast<std::uint32_t>(std::lround((x1 - x0) * scale));
    view.height = static_cast<std::uint32_t>(std::lround((y1 - y0) * scale));
    view.centreX = (x0 + x1) / 2;
    view.centreY = (y0 + y1) / 2;
    // The surroundings get the paper's grey, so a corner reaching past the rendering shows no
    // edge.
    test::Picture picture = look(source, view, static_cast<std::uint8_t>(paper));

    const double darkest = dice.within(kLight);
    unevenLight(picture, darkest, dice);
    const double blurModules = dice.within(kBlurModules);
    gaussianBlur(picture, blurModules * module);
    const double noise = dice.within(kNoise);
    sensorNoise(picture, noise, dice);

    // Braced initialisers are evaluated in order, so picture.height is read for the settings text
    // before the picture is moved from.
    return {sym, choice.expected,
            describe("module %.2f px, %.0f px high, margins %.1f/%.1f modules, %.1f deg, blur %.2f modules", module,
                     picture.height, left, right, view.degrees, blurModules),
            std::move(picture)};
}

RenderedCase hardStripCase(Sym sym, std::uint32_t seed) {
    using namespace strip;
    Dice dice(seed);
    SymbolChoice choice = randomSymbol(sym, dice);
    test::RenderSpec& spec = choice.spec;
    spec.moduleWidth = kSourceModule;
    spec.quietZone = kQuietModules;
    const double module = dice.within(kModule);
    const double scale = module / kSourceModule;
    const double left = dice.within(kMarginModules);
    const double right = dice.within(kMarginModules);
    const double height = dice.within(kHeight);
    // No vertical margins are taken off here, since the strip is cut at the bars' own ends. The
    // smallest result is 13 / 2 = 6.5 modules.
    const double barModules = std::max(kLeastBarModules, height / module);
    spec.barHeight = static_cast<std::uint32_t>(barModules * kSourceModule);
    test::Picture source = test::render(spec);
    const double ink = dice.within(kInk);
    const double paper = dice.within(kPaper);
    printLevels(source, ink, paper);

    const double quiet = kQuietModules * kSourceModule;
    const double x0 = quiet - left * kSourceModule;
    const double x1 = quiet + symbolWidth(spec) + right * kSourceModule;
    // The cut follows the top and bottom of the bars exactly; margins exist only left and right.
    const double y0 = quiet;
    const double y1 = quiet + spec.barHeight;
    View view;
    view.scale = scale;
    view.degrees = dice.within(kDegrees);
    view.width = static_cast<std::uint32_t>(std::lround((x1 - x0) * scale));
    view.height = static_cast<std::uint32_t>(std::lround((y1 - y0) * scale));
    view.centreX = (x0 + x1) / 2;
    view.centreY = (y0 + y1) / 2;
    test::Picture picture = look(source, view, static_cast<std::uint8_t>(paper));

    unevenLight(picture, dice.within(kLight), dice);
    const double blurModules = dice.within(kBlurModules);
    gaussianBlur(picture, blurModules * module);
    sensorNoise(picture, dice.within(kNoise), dice);
    const auto quality = static_cast<int>(kQuality.least + dice.below(static_cast<std::uint32_t>(kQuality.most - kQuality.least) + 1));
    if (!jpegRoundTrip(picture, quality)) throw std::runtime_error("Qt cannot write and read JPEG here (imageformats plugin)");

    return {sym, choice.expected,
            describe("module %.2f px, %.0f px high, ink %.0f on %.0f, blur %.2f modules, jpeg %.0f", module,
                     picture.height, ink, paper, blurModules, quality),
            std::move(picture)};
}

std::string photoDescription() {
    using namespace photo;
    char buffer[400];
    // The figures come from the constants the pictures are drawn with, so a changed range shows up
    // in the report. The angles 0-180 are plain text and have to be edited by hand.
    std::snprintf(buffer, sizeof buffer,
                  "A printed label (symbol, quiet zone, text) on a cluttered background: modules of %.1f-%.1f px, any "
                  "angle 0-180, perspective up to %.0f%%, uneven light (darkest %.0f-%.0f%%), Gaussian blur of "
                  "deviation %.1f-%.1f module, Gaussian noise of %.0f-%.0f grey levels, JPEG quality %.0f-%.0f.",
                  kModule.least, kModule.most, 100 * kMostTilt, 100 * kLight.least, 100 * kLight.most, kBlurModules.least,
                  kBlurModules.most, kNoise.least, kNoise.most, kQuality.least, kQuality.most);
    return buffer;
}

std::string tightCropDescription() {
    using namespace crop;
    char buffer[400];
    // The upper bound of kDegrees stands for both directions, which holds as long as that range is
    // symmetric about zero.
    std::snprintf(buffer, sizeof buffer,
                  "Upright symbols (within %.0f degrees) cut with %.0f-%.0f modules of margin on each side: modules of "
                  "%.1f-%.1f px, pictures %.0f-%.0f px high, Gaussian blur of deviation %.1f-%.1f module, noise of "
                  "%.0f-%.0f grey levels, light down to %.0f%%.",
                  kDegrees.most, kMarginModules.least, kMarginModules.most, kModule.least, kModule.most, kHeight.least,
                  kHeight.most, kBlurModules.least, kBlurModules.most, kNoise.least, kNoise.most, 100 * kLight.least);
    return buffer;
}

std::string hardStripDescription() {
    using namespace strip;
    char buffer[400];
    std::snprintf(buffer, sizeof buffer,
                  "An upright symbol cut out to its bars' height with 0-%.0f modules of margin left and right: modules "
                  "of %.1f-%.1f px, pictures %.0f-%.0f px high, ink %.0f-%.0f on paper %.0f-%.0f, Gaussian blur of "
                  "deviation %.1f-%.1f module, JPEG quality %.0f-%.0f.",
                  kMarginModules.most, kModule.least, kModule.most, kHeight.least, kHeight.most, kInk.least, kInk.most,
                  kPaper.least, kPaper.most, kBlurModules.least, kBlurModules.most, kQuality.least, kQuality.most);
    return buffer;
}

}  // namespace vantry::bench
