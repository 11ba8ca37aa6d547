/*
 * Draws one picture from a seed and a set of ranges, along with the text a reader should return.
 * The label is rendered and printed at a fixed source resolution, then look reduces, turns and
 * tilts it into the output picture. Clutter, light, blur, noise and JPEG follow on that output in
 * this order, each working on the result of the one before. Lengths therefore come in modules,
 * source pixels and output pixels, and view.scale converts between the last two.
 */
#include "bench/photograph.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "bench/label_scene.h"
#include "bench/symbol_data.h"

namespace vantry::bench {
namespace {

// Rendered at 6 px per module, then reduced by the camera view.
constexpr std::uint32_t kSourceModule = 6;
constexpr Range kBackground{40, 200};   // grey around the label
constexpr Range kMargin{20, 120};       // output pixels around the label
// The clutter keeps off the label's box grown by this share, which the
// perspective can move the label's corners by.
constexpr double kClutterClearance = 1.12;

// The bar height in source pixels from the height drawn for the set.
std::uint32_t barHeightOf(const PhotoConditions& conditions, double drawn, double widthModules, double module) {
    // Output pixels are turned into source pixels: 30 drawn at a module of 2 gives 90, which the
    // view's scale of 2/6 brings back to 30.
    if (conditions.barPixels) return static_cast<std::uint32_t>(std::lround(drawn / module * kSourceModule));
    // Here drawn is a share of the width: 95 modules at 0.5 give 47.5 modules, or 285 source
    // pixels if barModules allows it.
    return static_cast<std::uint32_t>(kSourceModule * std::clamp(widthModules * drawn, conditions.barModules.least,
                                                                 conditions.barModules.most));
}

}  // namespace

RenderedCase photograph(Sym sym, std::uint32_t seed, const PhotoConditions& conditions, std::uint32_t addOnDigits) {
    const PhotoConditions& c = conditions;
    // One sequence of draws feeds the whole picture, so adding, removing or moving a draw changes
    // what the same seed produces from there on.
    Dice dice(seed);
    SymbolChoice choice = randomSymbol(sym, dice);
    test::RenderSpec& spec = choice.spec;
    // A copy, so that choice.expected keeps the main number without the add-on for
    // rendered.mainNumber below.
    std::string expected = choice.expected;
    if (addOnDigits != 0) {
        spec.addOn = randomAddOn(addOnDigits, dice);
        expected += ' ' + spec.addOn;
    }
    spec.moduleWidth = kSourceModule;
    spec.quietZone = kQuietModules;
    spec.humanReadable = dice.chance(isEanUpc(sym) ? 0.8 : 0.4);
    // Measured in modules, so the bar height can be chosen before the output scale matters.
    const double widthModules = static_cast<double>(symbolWidth(spec)) / kSourceModule;
    const double heightDrawn = dice.within(c.barHeight);

    const double module = dice.within(c.module);
    spec.barHeight = barHeightOf(c, heightDrawn, widthModules, module);
    const double degrees = dice.uniform(0, kHalfTurnDegrees);
    const double ink = dice.within(c.ink);
    const double paper = dice.within(c.paper);
    const auto background = static_cast<std::uint8_t>(dice.within(kBackground));
    test::Picture source = label(test::render(spec), kSourceModule, dice);
    printLevels(source, ink, paper);

    View view;
    view.scale = module / kSourceModule;
    view.degrees = degrees;
    double bw = 0;
    double bh = 0;
    turnedExtent(source.width * view.scale, source.height * view.scale, degrees, bw, bh);
    const double marginX = dice.within(kMargin);
    const double marginY = dice.within(kMargin);
    // Room for the turned label plus a margin on both sides: an extent of 300 with margin 40 gives
    // 380.
    view.width = static_cast<std::uint32_t>(bw + 2 * marginX);
    view.height = static_cast<std::uint32_t>(bh + 2 * marginY);
    const double shiftX = dice.uniform(-0.5, 0.5) * marginX;
    const double shiftY = dice.uniform(-0.5, 0.5) * marginY;
    // The shift is in output pixels but the centre is in source pixels, hence the division: 10
    // pixels at scale 1/3 are 30 in the source.
    view.centreX = source.width / 2.0 + shiftX / view.scale;
    view.centreY = source.height / 2.0 + shiftY / view.scale;
    view.tiltX = dice.uniform(-c.mostTilt, c.mostTilt);
    view.tiltY = dice.uniform(-c.mostTilt, c.mostTilt);
    view.tiltSpan = std::max(view.width, view.height) / 2.0;
    test::Picture picture = look(source, view, background);

    const double midX = view.width / 2.0 - shiftX;
    const double midY = view.height / 2.0 - shiftY;
    const double clearX = bw / 2 * kClutterClearance;
    const double clearY = bh / 2 * kClutterClearance;
    // Added before light, blur and noise, so that the boxes go through the same camera effects as
    // the label.
    clutter(picture, midX - clearX, midY - clearY, midX + clearX, midY + clearY, dice);
    const double darkest = dice.within(c.light);
    unevenLight(picture, darkest, dice);
    const double blurModules = dice.within(c.blurModules);
    // The blur is drawn in modules: 0.5 at a module of 3 pixels is a sigma of 1.5 pixels.
    gaussianBlur(picture, blurModules * module);
    const double noise = dice.within(c.noise);
    // Follows the blur, which would otherwise smooth the noise away.
    sensorNoise(picture, noise, dice);
    // The 1 makes the upper end reachable: 60 to 90 draws from 31 values.
    const auto quality = static_cast<int>(c.quality.least + dice.below(static_cast<std::uint32_t>(c.quality.most - c.quality.least) + 1));
    if (!jpegRoundTrip(picture, quality)) throw std::runtime_error("Qt cannot write and read JPEG here (imageformats plugin)");

    RenderedCase rendered{sym, expected,
                          describe("module %.2f px, %.0f deg, blur %.2f modules, noise %.1f, light %.2f, jpeg %.0f", module,
                                   degrees, blurModules, noise, darkest, quality),
                          std::move(picture), {}, {}};
    if (c.barPixels) rendered.settings += describe(", bars %.0f px high", heightDrawn, 0, 0, 0, 0, 0);
    if (addOnDigits != 0) {
        rendered.mainNumber = choice.expected;
        rendered.addOn = spec.addOn;
    }
    return rendered;
}

}  // namespace vantry::bench
