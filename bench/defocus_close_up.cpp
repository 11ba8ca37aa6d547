// The defocus set: a phone held close to an EAN/UPC symbol, out of focus.
// The symbol nearly fills a picture of about 240 x 240 at about 2 px per
// module, and the blur is wide enough that the narrow bars and spaces no
// longer reach the ink's or the paper's grey.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "bench/label_scene.h"
#include "bench/render_sets.h"
#include "bench/symbol_data.h"

namespace vantry::bench {
namespace {

constexpr std::uint32_t kSourceModule = 8;
constexpr Range kModule{1.8, 2.2};         // output pixels
constexpr double kLeastSide = 240;         // output pixels, both sides
// The picture is widened past kLeastSide when the symbol with this much
// paper either side would not fit.
constexpr double kLeastPaperModules = 9;
constexpr Range kBarModules{50, 70};       // EAN-13's nominal bars are 69 modules high
constexpr Range kDegrees{-5, 5};
constexpr Range kOffset{-5, 5};            // output pixels, the symbol's centre from the picture's
constexpr double kMostTilt = 0.03;
constexpr Range kBlurModules{0.5, 1.5};    // Gaussian deviation
constexpr Range kNoise{1.5, 4.0};
constexpr Range kLight{0.7, 1.0};
constexpr Range kQuality{70, 90};
constexpr Range kInk{10, 50};
constexpr Range kPaper{180, 240};

}  // namespace

RenderedCase defocusCase(const CaseDraw& draw) {
    Dice dice(draw.seed);
    SymbolChoice choice = randomSymbol(draw.sym, dice);
    test::RenderSpec& spec = choice.spec;
    spec.moduleWidth = kSourceModule;
    spec.quietZone = kQuietModules;
    spec.humanReadable = true;
    spec.barHeight = static_cast<std::uint32_t>(dice.within(kBarModules) * kSourceModule);
    test::Picture source = test::render(spec);
    const double ink = dice.within(kInk);
    const double paper = dice.within(kPaper);
    printLevels(source, ink, paper);

    const double module = dice.within(kModule);
    const double symbolModules = static_cast<double>(symbolWidth(spec)) / kSourceModule;
    const double side = std::max(kLeastSide, std::ceil((symbolModules + 2 * kLeastPaperModules) * module));
    View view;
    view.scale = module / kSourceModule;
    view.degrees = dice.within(kDegrees);
    view.width = static_cast<std::uint32_t>(side);
    view.height = static_cast<std::uint32_t>(side);
    view.centreX = source.width / 2.0 + dice.within(kOffset) / view.scale;
    view.centreY = source.height / 2.0 + dice.within(kOffset) / view.scale;
    view.tiltX = dice.uniform(-kMostTilt, kMostTilt);
    view.tiltY = dice.uniform(-kMostTilt, kMostTilt);
    view.tiltSpan = side / 2;
    test::Picture picture = look(source, view, static_cast<std::uint8_t>(paper));

    const double darkest = dice.within(kLight);
    unevenLight(picture, darkest, dice);
    const double blurModules = dice.within(kBlurModules);
    gaussianBlur(picture, blurModules * module);
    const double noise = dice.within(kNoise);
    sensorNoise(picture, noise, dice);
    const auto quality = static_cast<int>(kQuality.least + dice.below(static_cast<std::uint32_t>(kQuality.most - kQuality.least) + 1));
    if (!jpegRoundTrip(picture, quality)) throw std::runtime_error("Qt cannot write and read JPEG here (imageformats plugin)");

    return {draw.sym, choice.expected,
            describe("module %.2f px, %.1f deg, defocus %.2f modules, noise %.1f, light %.2f, jpeg %.0f", module,
                     view.degrees, blurModules, noise, darkest, quality),
            std::move(picture), {}, {}};
}

std::string defocusDescription() {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer,
                  "EAN/UPC close up and out of focus: pictures of at least %.0f x %.0f px holding the symbol with its "
                  "digits, modules of %.1f-%.1f px, within %.0f degrees, perspective up to %.0f%%, Gaussian defocus of "
                  "deviation %.1f-%.1f module, noise of %.1f-%.0f grey levels, light down to %.0f%%, JPEG quality "
                  "%.0f-%.0f.",
                  kLeastSide, kLeastSide, kModule.least, kModule.most, kDegrees.most, 100 * kMostTilt,
                  kBlurModules.least, kBlurModules.most, kNoise.least, kNoise.most, 100 * kLight.least, kQuality.least,
                  kQuality.most);
    return buffer;
}

}  // namespace vantry::bench
