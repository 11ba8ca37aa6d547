#include "bench/tight_crop.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "bench/label_scene.h"
#include "bench/symbol_data.h"

namespace vantry::bench {
namespace {

// Rendered at 8 px per module, then reduced.
constexpr std::uint32_t kSourceModule = 8;
// Bars this many modules high at least, however low the picture.
constexpr double kLeastBarModules = 5;

}  // namespace

RenderedCase tightCrop(Sym sym, std::uint32_t seed, const CropConditions& conditions) {
    const CropConditions& c = conditions;
    Dice dice(seed);
    SymbolChoice choice = randomSymbol(sym, dice);
    test::RenderSpec& spec = choice.spec;
    spec.moduleWidth = kSourceModule;
    spec.quietZone = kQuietModules;
    const double module = dice.within(c.module);
    const double scale = module / kSourceModule;
    const double left = dice.within(c.marginModules);
    const double right = dice.within(c.marginModules);
    const double top = dice.within(c.marginModules);
    const double bottom = dice.within(c.marginModules);
    const double height = dice.within(c.height);
    const double barModules = std::max(kLeastBarModules, height / module - top - bottom);
    spec.barHeight = static_cast<std::uint32_t>(barModules * kSourceModule);
    test::Picture source = test::render(spec);
    const double ink = dice.within(c.ink);
    const double paper = dice.within(c.paper);
    printLevels(source, ink, paper);

    const double quiet = kQuietModules * kSourceModule;
    const double x0 = quiet - left * kSourceModule;
    const double x1 = quiet + symbolWidth(spec) + right * kSourceModule;
    const double y0 = quiet - top * kSourceModule;
    const double y1 = quiet + spec.barHeight + bottom * kSourceModule;
    View view;
    view.scale = scale;
    view.degrees = dice.within(c.degrees);
    view.width = static_cast<std::uint32_t>(std::lround((x1 - x0) * scale));
    view.height = static_cast<std::uint32_t>(std::lround((y1 - y0) * scale));
    view.centreX = (x0 + x1) / 2;
    view.centreY = (y0 + y1) / 2;
    test::Picture picture = look(source, view, static_cast<std::uint8_t>(paper));

    const double darkest = dice.within(c.light);
    unevenLight(picture, darkest, dice);
    const double blurModules = c.blurPixels ? *c.blurPixels / module : dice.within(c.blurModules);
    gaussianBlur(picture, blurModules * module);
    const double noise = dice.within(c.noise);
    sensorNoise(picture, noise, dice);
    if (c.quality != 0 && !jpegRoundTrip(picture, c.quality)) {
        throw std::runtime_error("Qt cannot write and read JPEG here (imageformats plugin)");
    }

    return {sym, choice.expected,
            describe("module %.2f px, %.0f px high, margins %.1f/%.1f modules, %.1f deg, blur %.2f modules", module,
                     picture.height, left, right, view.degrees, blurModules),
            std::move(picture), {}, {}};
}

}  // namespace vantry::bench
