// Trying harder with more than one barcode wanted: every symbol is found
// once, whatever its angle, with its own outline around it, and a symbol the
// sweep already found is not appended again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/engine/photo_effects.h"
#include "tests/engine/thorough_reads.h"

namespace vantry {
namespace {

using test::Picture;
using test::Read;
using test::RenderSpec;

RenderSpec symbol(std::uint32_t symbology, const char* data, std::uint32_t module = 2, std::uint32_t height = 50) {
    RenderSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    spec.moduleWidth = module;
    spec.barHeight = height;
    return spec;
}

// Bars 8 grey levels darker than the paper: too faint for the sweep.
Picture faint(const Picture& picture) { return test::withContrast(picture, 120, 128); }

TEST(TryHarderSeveral, OneSymbolIsAppendedOnce) {
    struct Case {
        const char* name;
        Picture picture;
    };
    const Picture upright = test::placedAndRotated(test::render(symbol(SYM_CODE128, "VANTRY-11", 3, 60)), 0);
    const Picture turned = test::placedAndRotated(test::render(symbol(SYM_EAN13, "501234567890", 3, 60)), 40);
    const Case cases[] = {
        {"found by the sweep", upright},
        {"found by the sweep, turned", turned},
        {"faint, found trying harder", faint(upright)},
        {"noisy, found trying harder", test::addNoise(upright, 100, 7)},
        {"light bars on a dark ground, turned", test::inverted(turned)},
    };
    constexpr std::uint32_t kWanted = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reads = test::tryingHarder(c.picture, test::optionsFor(SYM_ALL, kWanted));
        EXPECT_EQ(reads.size(), 1u) << test::describe(reads);
    }
}

struct Placement {
    RenderSpec spec;
    std::int32_t x;  // top-left of the turned symbol on the canvas
    std::int32_t y;
    double degrees;
};

// Where each symbol lies on the canvas.
test::SymbolPlace placeOf(const Placement& p) {
    const Picture rendered = test::render(p.spec);
    const Picture turned = test::rotate(rendered, p.degrees);
    const double margin = p.spec.quietZone * p.spec.moduleWidth;
    return {p.x + (turned.width - 1) / 2.0, p.y + (turned.height - 1) / 2.0, rendered.width - 2.0 * margin,
            static_cast<double>(p.spec.barHeight)};
}

Picture canvasWith(const std::vector<Placement>& placements, std::uint32_t width, std::uint32_t height) {
    Picture canvas(width, height);
    for (const Placement& p : placements) {
        const Picture turned = test::rotate(test::render(p.spec), p.degrees);
        const Picture placed = test::placeOnCanvas(turned, width, height, p.x, p.y);
        for (std::size_t i = 0; i < canvas.pixels.size(); ++i)
            canvas.pixels[i] = std::min(canvas.pixels[i], placed.pixels[i]);
    }
    return canvas;
}

// The sweep's text for each symbol printed cleanly and upright.
std::string cleanText(const RenderSpec& spec) {
    const auto reads = test::sweepOnly(test::placedAndRotated(test::render(spec), 0), test::optionsFor(SYM_ALL));
    return reads.size() == 1 ? reads[0].text : std::string("(unread)");
}

const std::vector<Placement>& fourSymbols() {
    static const std::vector<Placement> placements = {
        {symbol(SYM_CODE128, "VANTRY-11"), 10, 10, 15.0},
        {symbol(SYM_EAN13, "501234567890"), 420, 0, 75.0},
        {symbol(SYM_CODE39, "THOROUGH"), 20, 300, 140.0},
        {symbol(SYM_UPCA, "03600029145"), 560, 330, 250.0},
    };
    return placements;
}

void expectEachFoundOnceAround(const std::vector<Read>& reads, const std::vector<Placement>& placements) {
    for (const Placement& p : placements) {
        const std::string text = cleanText(p.spec);
        SCOPED_TRACE(text);
        const auto count = std::count_if(reads.begin(), reads.end(), [&](const Read& r) { return r.text == text; });
        EXPECT_EQ(count, 1) << test::describe(reads);
        const auto it = std::find_if(reads.begin(), reads.end(), [&](const Read& r) { return r.text == text; });
        if (it != reads.end()) test::expectOutlineAround(*it, placeOf(p));
    }
}

// Four symbols at four angles in light bars on a dark ground: the sweep
// finds none, trying harder finds each once, and no more than are wanted.
TEST(TryHarderSeveral, FindsSymbolsAtDifferentAnglesEachAroundItsOutline) {
    const Picture picture = test::inverted(canvasWith(fourSymbols(), 820, 720));
    const auto swept = test::sweepOnly(picture, test::optionsFor(SYM_ALL, 4));
    EXPECT_TRUE(swept.empty()) << test::describe(swept);

    const auto reads = test::tryingHarder(picture, test::optionsFor(SYM_ALL, 4));
    ASSERT_EQ(reads.size(), 4u) << test::describe(reads);
    expectEachFoundOnceAround(reads, fourSymbols());

    const auto two = test::tryingHarder(picture, test::optionsFor(SYM_ALL, 2));
    EXPECT_EQ(two.size(), 2u) << test::describe(two);
}

// Light falling off to the right, and sensor noise: the sweep finds the
// symbols on the bright side, trying harder finds all four and repeats
// none, whichever engine found each.
TEST(TryHarderSeveral, AddsToWhatTheSweepFound) {
    const Picture picture = test::addNoise(test::withLightGradient(canvasWith(fourSymbols(), 820, 720), 1.0, 0.3), 20, 3);
    const auto swept = test::sweepOnly(picture, test::optionsFor(SYM_ALL, 4));
    ASSERT_GE(swept.size(), 1u) << test::describe(swept);
    ASSERT_LT(swept.size(), 4u) << test::describe(swept);
    const auto reads = test::tryingHarder(picture, test::optionsFor(SYM_ALL, 4));
    ASSERT_EQ(reads.size(), 4u) << test::describe(reads);
    expectEachFoundOnceAround(reads, fourSymbols());
}

}  // namespace
}  // namespace vantry
