// What trying harder is for: symbols the sweep misses in a photograph (faint
// print, uneven light, blur, sensor noise, small modules, odd angles, light
// bars on dark, a frame cut tight around the bars) are read, with the text
// the sweep gives for the same symbol printed cleanly, and an outline around
// the symbol spanning its bars. Each degradation is chosen so that the sweep
// alone reads nothing.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "tests/engine/photo_effects.h"
#include "tests/engine/thorough_reads.h"

namespace vantry {
namespace {

using test::Picture;
using test::Read;
using test::RenderSpec;

constexpr std::uint32_t kMargin = 40;  // white around the symbol before it is turned

RenderSpec symbol(std::uint32_t symbology, const char* data, std::uint32_t module = 3, std::uint32_t height = 60) {
    RenderSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    spec.moduleWidth = module;
    spec.barHeight = height;
    return spec;
}

RenderSpec withWideRatio(RenderSpec spec, double ratio) {
    spec.wideRatio = ratio;
    return spec;
}

double lengthOf(const RenderSpec& spec) {
    const auto widths = test::elementWidths(spec);
    return std::accumulate(widths.begin(), widths.end(), 0.0);
}

// The sweep's reading of the symbol printed cleanly, upright.
Read cleanReading(const RenderSpec& spec) {
    const auto reads = test::sweepOnly(test::placedAndRotated(test::render(spec), 0), test::optionsFor(SYM_ALL));
    if (reads.size() != 1) ADD_FAILURE() << "the sweep does not read the clean symbol: " << test::describe(reads);
    return reads.empty() ? Read{} : reads[0];
}

using OutlineCheck = void (*)(const Read&, const test::SymbolPlace&);

// Expects the sweep to read nothing in picture and the thorough engine to
// read the symbol there once, as the sweep reads it printed cleanly, with
// an outline that passes outlineCheck.
void expectOnlyTryingHarderReads(const Picture& picture, const RenderSpec& spec, const test::SymbolPlace& place,
                                 OutlineCheck outlineCheck = test::expectOutlineAround) {
    const DecodeOptions options = test::optionsFor(SYM_ALL);
    const auto swept = test::sweepOnly(picture, options);
    EXPECT_TRUE(swept.empty()) << "the sweep reads it: pick a stronger degradation; " << test::describe(swept);
    const auto reads = test::tryingHarder(picture, options);
    ASSERT_EQ(reads.size(), 1u) << test::describe(reads);
    test::expectSameReading(reads[0], cleanReading(spec));
    outlineCheck(reads[0], place);
}

// A symbol in a picture and where it lies there.
struct Scene {
    Picture picture;
    test::SymbolPlace place;
};

struct Degradation {
    const char* name;
    RenderSpec spec;
    double degrees;                           // the symbol is turned by this much first
    Picture (*degrade)(const Picture& placed);
    double shrink = 1.0;                      // pixels of the rendering per pixel of the result
    // Whether the outline spans the bars (see OutlineSpansTheBars) or only
    // lies along the symbol.
    OutlineCheck outlineCheck = test::expectOutlineAround;
};

Picture asIs(const Picture& placed) { return placed; }

Scene sceneOf(const Degradation& c) {
    const Picture placed = test::placedAndRotated(test::render(c.spec), c.degrees, kMargin);
    return {c.degrade(placed),
            {(placed.width - 1) / 2.0 / c.shrink, (placed.height - 1) / 2.0 / c.shrink, lengthOf(c.spec) / c.shrink,
             c.spec.barHeight / c.shrink}};
}

// The frame cut quietModules from the first and last bar and at the bar ends.
Scene tightCrop(const RenderSpec& spec, std::uint32_t quietModules) {
    const Picture rendered = test::render(spec);
    const std::uint32_t margin = spec.quietZone * spec.moduleWidth;
    const std::uint32_t cut = margin - quietModules * spec.moduleWidth;
    Picture picture = test::cropped(rendered, cut, margin, rendered.width - 2 * cut, spec.barHeight);
    const test::SymbolPlace place{(picture.width - 1) / 2.0, (picture.height - 1) / 2.0, lengthOf(spec),
                                  static_cast<double>(spec.barHeight)};
    return {std::move(picture), place};
}

std::vector<Degradation> degradations() {
    return {
        // The sweep reads bars 10 grey levels darker than the paper.
        {"bars 8 grey levels darker than the paper", symbol(SYM_CODE128, "VANTRY-11"), 0,
         [](const Picture& p) { return test::withContrast(p, 120, 128); }},
        {"bars 9 grey levels darker than the paper, turned 20 degrees", symbol(SYM_EAN13, "501234567890"), 20,
         [](const Picture& p) { return test::withContrast(p, 100, 109); }},
        {"bars 12 grey levels darker than the paper, noise +-4, turned 20 degrees", symbol(SYM_CODE39, "THOROUGH"),
         20, [](const Picture& p) { return test::addNoise(test::withContrast(p, 120, 132), 4, 3); }, 1.0,
         test::expectOutlineAlongSymbol},
        // Sensor noise of +-20 alone is read by the sweep; where the light
        // has fallen to a third, it is not.
        {"light falling to 30% across the symbol, mild noise", symbol(SYM_CODE128, "VANTRY-11"), 0,
         [](const Picture& p) { return test::addNoise(test::withLightGradient(p, 1.0, 0.3), 20, 5); }},
        {"light falling to 15% across the symbol, mild noise", symbol(SYM_UPCA, "03600029145"), 0,
         [](const Picture& p) { return test::addNoise(test::withLightGradient(p, 1.0, 0.15), 20, 5); }},
        // A box 1.25 modules wide: the sweep reads it at full contrast only.
        {"blur 1.25 modules wide, faint print", symbol(SYM_EAN13, "501234567890", 4), 0,
         [](const Picture& p) { return test::withContrast(test::blur(p, 2), 110, 134); }},
        {"blur of two passes of a one-module box", symbol(SYM_UPCA, "03600029145"), 0,
         [](const Picture& p) { return test::blur(test::blur(p, 1), 1); }},
        {"noise +-100", symbol(SYM_CODE128, "VANTRY-11"), 0,
         [](const Picture& p) { return test::addNoise(p, 100, 7); }},
        {"noise +-100", symbol(SYM_I2OF5, "12345678"), 0, [](const Picture& p) { return test::addNoise(p, 100, 8); }},
        {"noise +-60", symbol(SYM_CODABAR, "A40156B"), 0, [](const Picture& p) { return test::addNoise(p, 60, 9); }},
        {"modules of 1.38 px", symbol(SYM_CODE128, "VANTRY-11", 4), 0,
         [](const Picture& p) { return test::shrunk(p, 2.9); }, 2.9},
        {"modules of 1.43 px", symbol(SYM_EAN13, "501234567890", 4), 0,
         [](const Picture& p) { return test::shrunk(p, 2.8); }, 2.8},
        {"modules of 1.33 px", symbol(SYM_UPCA, "03600029145", 4), 0,
         [](const Picture& p) { return test::shrunk(p, 3.0); }, 3.0},
        {"modules of 1.33 px, wide 2.5 modules", withWideRatio(symbol(SYM_CODE39, "THOROUGH", 4), 2.5), 0,
         [](const Picture& p) { return test::shrunk(p, 3.0); }, 3.0},
        // Modules of a pixel and a half under a blur that merges narrow
        // bars, turned: read on a grid of modules fitted between the ends.
        {"modules of 1.5 px, box blur of 1.7 modules, turned 30 degrees", symbol(SYM_EAN13, "978044101498"), 30,
         [](const Picture& p) { return test::shrunk(test::blur(p, 2), 2.0); }, 2.0},
        {"modules of 1.5 px, box blur of 1.7 modules, turned 30 degrees", symbol(SYM_UPCA, "03600029145"), 30,
         [](const Picture& p) { return test::shrunk(test::blur(p, 2), 2.0); }, 2.0},
        {"modules of 1.5 px, box blur of 1.7 modules, turned 45 degrees", symbol(SYM_UPCE, "0123456"), 45,
         [](const Picture& p) { return test::shrunk(test::blur(p, 2), 2.0); }, 2.0},
        {"modules of 1.5 px, box blur of 1.7 modules, turned 30 degrees", symbol(SYM_CODE128, "VANTRY-128"), 30,
         [](const Picture& p) { return test::shrunk(test::blur(p, 2), 2.0); }, 2.0},
        {"modules of 1.5 px, box blur of 1.7 modules, faint print", symbol(SYM_CODE128, "GRID 42"), 0,
         [](const Picture& p) { return test::shrunk(test::withContrast(test::blur(p, 2), 90, 150), 2.0); }, 2.0},
        {"light bars on a dark ground", symbol(SYM_CODE128, "VANTRY-11"), 0, test::inverted},
        {"light bars on a dark ground", symbol(SYM_EAN13, "501234567890"), 0, test::inverted},
        {"light bars on a dark ground, turned 25 degrees", symbol(SYM_CODE39, "THOROUGH"), 25, test::inverted},
    };
}

TEST(TryHarder, ReadsDegradedSymbolsTheSweepMisses) {
    for (const Degradation& c : degradations()) {
        SCOPED_TRACE(std::string(c.name) + ", " + c.spec.data);
        const Scene scene = sceneOf(c);
        expectOnlyTryingHarderReads(scene.picture, c.spec, scene.place, c.outlineCheck);
    }
}

// The frame cut 0 to 3 modules from the first and last bar and at the bar
// ends: no quiet zone for the sweep to find.
TEST(TryHarder, ReadsTightCrops) {
    struct Crop {
        RenderSpec spec;
        std::uint32_t quietModules;
    };
    const Crop cases[] = {
        {symbol(SYM_CODE128, "VANTRY-11", 2, 40), 0}, {symbol(SYM_EAN13, "501234567890", 2, 40), 0},
        {symbol(SYM_UPCA, "03600029145", 2, 40), 1},  {symbol(SYM_CODABAR, "A40156B", 2, 40), 0},
        {symbol(SYM_CODE39, "THOROUGH", 2, 40), 1},   {symbol(SYM_I2OF5, "12345678", 2, 40), 2},
        {symbol(SYM_CODE128, "VANTRY-11", 3, 40), 3},
    };
    for (const Crop& c : cases) {
        SCOPED_TRACE(c.spec.data + " with " + std::to_string(c.quietModules) + " modules of quiet zone");
        const Scene scene = tightCrop(c.spec, c.quietModules);
        expectOnlyTryingHarderReads(scene.picture, c.spec, scene.place);
    }
}

// Images below the sweep's 60-pixel minimum in one dimension: a strip 20
// pixels high and 300 wide, and the same turned upright (20 wide, 300 high).
TEST(TryHarder, ReadsStripsBelowTheSweepsMinimum) {
    constexpr std::uint32_t kThin = 20;
    constexpr std::uint32_t kLong = 300;
    const RenderSpec specs[] = {symbol(SYM_CODE128, "VANTRY-11", 2, kThin), symbol(SYM_EAN13, "501234567890", 2, kThin)};
    for (const RenderSpec& spec : specs) {
        const Picture rendered = test::render(spec);
        const auto length = static_cast<std::int32_t>(lengthOf(spec));
        ASSERT_LT(length, static_cast<std::int32_t>(kLong));
        const std::int32_t left = (static_cast<std::int32_t>(kLong) - length) / 2;
        const auto margin = static_cast<std::int32_t>(spec.quietZone * spec.moduleWidth);
        const Picture wide = test::placeOnCanvas(rendered, kLong, kThin, left - margin, -margin);
        const Picture tall = test::rotate(wide, 90.0);
        ASSERT_EQ(tall.width, kThin);
        ASSERT_EQ(tall.height, kLong);
        {
            SCOPED_TRACE(spec.data + " in 300 x 20");
            expectOnlyTryingHarderReads(wide, spec, {left + length / 2.0, (kThin - 1) / 2.0, 1.0 * length, kThin});
        }
        {
            SCOPED_TRACE(spec.data + " in 20 x 300");
            expectOnlyTryingHarderReads(tall, spec, {(kThin - 1) / 2.0, kLong - left - length / 2.0, 1.0 * length, kThin});
        }
    }
}

// Strips only a few pixels thin, cut around a symbol by another program:
// too thin for the tiles that locate bars, they are read along their long
// side, lying or standing.
TEST(TryHarder, ReadsStripsAFewPixelsThin) {
    struct Strip {
        RenderSpec spec;
        std::uint32_t thickness;
    };
    const Strip strips[] = {{symbol(SYM_I2OF5, "12345678", 2, 40), 4}, {symbol(SYM_CODE128, "VANTRY-11", 2, 40), 8}};
    for (const Strip& s : strips) {
        const Picture rendered = test::render(s.spec);
        const auto margin = s.spec.quietZone * s.spec.moduleWidth;
        const Picture lying = test::cropped(rendered, margin / 2, margin, rendered.width - margin, s.thickness);
        const Picture standing = test::rotate(lying, 90.0);
        const double length = lengthOf(s.spec);
        {
            SCOPED_TRACE(s.spec.data + " lying, " + std::to_string(s.thickness) + " pixels high");
            expectOnlyTryingHarderReads(lying, s.spec,
                                        {(lying.width - 1) / 2.0, (lying.height - 1) / 2.0, length, 1.0 * s.thickness});
        }
        {
            SCOPED_TRACE(s.spec.data + " standing, " + std::to_string(s.thickness) + " pixels wide");
            expectOnlyTryingHarderReads(standing, s.spec, {(standing.width - 1) / 2.0, (standing.height - 1) / 2.0,
                                                           length, 1.0 * s.thickness});
        }
    }
}

// A long symbol turned 20 degrees and cut to a band 40 pixels high: lines
// across its bars leave the band long before they cross them all, while
// lines along the band cross every bar.
TEST(TryHarder, ReadsSlantedBarsInABandThinnerThanTheSweepsMinimum) {
    const RenderSpec spec = symbol(SYM_CODE128, "31001171800000017989625355702636", 2, 160);
    const Picture turned = test::placedAndRotated(test::render(spec), 20.0, 0);
    constexpr std::uint32_t kBand = 40;
    const Picture band = test::cropped(turned, 0, (turned.height - kBand) / 2, turned.width, kBand);
    const DecodeOptions options = test::optionsFor(SYM_ALL);
    EXPECT_TRUE(test::sweepOnly(band, options).empty());
    const auto reads = test::tryingHarder(band, options);
    ASSERT_EQ(reads.size(), 1u) << test::describe(reads);
    test::expectSameReading(reads[0], cleanReading(spec));
}

// Bars too short for the sweep's lines to cross the whole symbol at these
// angles.
std::vector<Degradation> shortBarsAtOddAngles() {
    const OutlineCheck along = test::expectOutlineAlongSymbol;
    return {
        {"turned 7 degrees, bars 16 px", symbol(SYM_CODE128, "VANTRY-11", 2, 16), 7, asIs, 1.0, along},
        {"turned 33 degrees, bars 24 px", symbol(SYM_CODE128, "VANTRY-11", 2, 24), 33, asIs, 1.0, along},
        {"turned 33 degrees, bars 24 px", symbol(SYM_EAN13, "501234567890", 2, 24), 33, asIs},
        {"turned 52 degrees, bars 16 px", symbol(SYM_CODE39, "THOROUGH", 2, 16), 52, asIs, 1.0, along},
        {"turned 52 degrees, bars 24 px", symbol(SYM_UPCA, "03600029145", 2, 24), 52, asIs},
        {"turned 118 degrees, bars 24 px", symbol(SYM_CODE128, "VANTRY-11", 2, 24), 118, asIs, 1.0, along},
        {"turned 118 degrees, bars 24 px", symbol(SYM_EAN13, "501234567890", 2, 24), 118, asIs, 1.0, along},
    };
}

TEST(TryHarder, ReadsShortBarsAtOddAngles) {
    // Shorter bars and wider modules are not read at these angles: bars of 16
    // px at 33 and 118 degrees with 2-px modules, and at 7 and 33 degrees
    // with 3-px modules.
    for (const Degradation& c : shortBarsAtOddAngles()) {
        SCOPED_TRACE(std::string(c.name) + ", " + c.spec.data);
        const Scene scene = sceneOf(c);
        expectOnlyTryingHarderReads(scene.picture, c.spec, scene.place, c.outlineCheck);
    }
}

// Where the outline stops at the few lines that read: probes along the bars
// lose the symbol's element count at once on short bars at an angle and in
// faint, noisy print.
TEST(TryHarder, OutlineSpansTheBars) {
    std::vector<Degradation> cases = degradations();
    const std::vector<Degradation> turned = shortBarsAtOddAngles();
    cases.insert(cases.end(), turned.begin(), turned.end());
    for (const Degradation& c : cases) {
        if (c.outlineCheck == test::expectOutlineAround) continue;
        SCOPED_TRACE(std::string(c.name) + ", " + c.spec.data);
        const Scene scene = sceneOf(c);
        expectOnlyTryingHarderReads(scene.picture, c.spec, scene.place, test::expectOutlineAround);
    }
}

}  // namespace
}  // namespace vantry
