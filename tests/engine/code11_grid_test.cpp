// The two-width grid set up for Code 11 (characters of one or two wide
// elements, the start/stop at both ends) on profiles computed exactly:
// symbols whose narrow elements blur away at two to three samples a narrow
// element, read forwards and backwards. The drawing must read, through the
// Code 11 decoder, as the symbol itself; symbols whose start or stop is
// printed as a data character, cut short, too short, of other symbologies,
// or blurred random elements must read as nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/symbologies/code11_table.h"
#include "engine/thorough/code11_widths.h"
#include "engine/thorough/two_width_grid.h"
#include "tests/engine/blurred_profiles.h"
#include "tests/engine/grid_outcome.h"
#include "tests/engine/thorough_reads.h"
#include "tests/support/scan.h"
#include "tests/support/symbols.h"

namespace vantry {
namespace {

using Outcome = test::GridOutcome;

Outcome readCode11(const std::vector<float>& profile) {
    DecodeOptions options;
    options.symbologyMask = SYM_ALL;
    TwoWidthGrid grid(kCode11Widths);
    return test::readThroughGrid(profile, false, options, [&](const auto& samples, const auto& starts, auto& reading) {
        return grid.read(samples, starts, false, false, reading);
    });
}

// Narrow elements of kNarrowPixels pixels, so that a ratio such as 2.5 is
// drawn exactly.
constexpr std::uint32_t kNarrowPixels = 4;
constexpr std::size_t kStride = kCode11CharacterElements + 1;  // a character and its gap

test::RenderSpec code11(const char* data, double ratio, bool checks = false, std::uint32_t symbology = SYM_CODE11) {
    test::RenderSpec s;
    s.symbology = symbology;
    s.data = data;
    s.moduleWidth = kNarrowPixels;
    s.wideRatio = ratio;
    s.addCheckCharacter = checks;
    return s;
}

// The symbol's elements from its first bar to its last: zint follows the
// stop with a gap, as any character, which is quiet zone here.
std::vector<std::uint32_t> symbolWidths(const test::RenderSpec& spec) {
    std::vector<std::uint32_t> widths = test::elementWidths(spec);
    if (widths.size() % 2 == 0) widths.pop_back();
    return widths;
}

// A look of samplesPerNarrow samples a narrow element, blurred by
// blurNarrows narrow elements (standard deviation).
test::ProfileLook look(double samplesPerNarrow, double blurNarrows, double ink, double paper, double growth = 0.0) {
    test::ProfileLook l;
    l.samplesPerModule = samplesPerNarrow / kNarrowPixels;
    l.blurModules = blurNarrows * kNarrowPixels;
    l.ink = ink;
    l.paper = paper;
    l.quietModules = 12.0 * kNarrowPixels;
    l.growth = growth;
    return l;
}

TEST(Code11Grid, ReadsCode11WhoseNarrowElementsBlurAway) {
    struct Case {
        const char* data;
        bool checks;  // zint's C and K after the data, read as data
        double ratio;
        test::ProfileLook look;
    };
    const Case cases[] = {
        {"12345", false, 2.0, look(3.0, 0.8, 40.0, 210.0)},         // five data characters, the fewest read
        {"0-9-0", false, 2.0, look(3.0, 0.8, 40.0, 210.0)},         // all of one wide element
        {"1234-5678", false, 2.5, look(3.0, 0.8, 40.0, 210.0)},
        {"66666", false, 2.0, look(3.0, 0.8, 40.0, 210.0)},         // the start/stop read backwards, each
        {"9876-54", true, 2.0, look(3.0, 0.8, 50.0, 190.0)},        // with C and K
        {"3141592653", false, 2.25, look(3.0, 0.8, 50.0, 190.0)},   // ten data characters
        {"58-214", false, 2.0, look(3.0, 0.8, 120.0, 170.0)},       // ink and paper close together
        {"707-1234", false, 2.0, look(3.0, 0.75, 40.0, 210.0, 0.08)},  // in perspective
        {"2468-13", false, 2.0, look(2.0, 0.7, 40.0, 210.0)},       // two samples a narrow element
        {"80-31-472", false, 3.0, look(3.0, 0.8, 40.0, 210.0)},     // the widest ratio
        {"5529-06", false, 2.0, look(3.0, 0.9, 40.0, 210.0)},       // more blur
    };
    for (const Case& c : cases) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(std::string(c.data) + " at " + std::to_string(c.ratio) + (backwards ? ", backwards" : ""));
            const test::RenderSpec spec = code11(c.data, c.ratio, c.checks);
            double first = 0.0;
            double last = 0.0;
            const auto profile = test::blurredProfile(symbolWidths(spec), c.look, backwards, first, last);
            const Outcome out = readCode11(profile);
            EXPECT_FALSE(out.edgesRead) << "the edges alone read it: blur more";
            EXPECT_TRUE(out.gridRead);
            if (!out.gridRead) continue;
            EXPECT_EQ(out.symbology, SYM_CODE11);
            EXPECT_EQ(out.text, test::humanReadableText(spec));
            const double narrow = c.look.samplesPerModule * kNarrowPixels;
            EXPECT_NEAR(out.start, first, 0.6 * narrow);
            EXPECT_NEAR(out.end, last, 0.6 * narrow);
        }
    }
}

// Code 11's decoder checks no check character: the start/stop is what a
// blurred stretch of print must match at each end before it is read. A
// symbol whose stop is printed as '6' (the start/stop read backwards) or
// whose start is, one whose stop is printed as another data character, and
// one cut off inside the line (its stop and a character missing, the quiet
// zone right after) read as nothing.
TEST(Code11Grid, ReadsNothingWithoutTheStartStopAtEachEnd) {
    const std::vector<std::uint32_t> widths = symbolWidths(code11("1234-567", 2.0));
    const auto printedAs = [&](std::size_t character, std::uint8_t pattern) {
        std::vector<std::uint32_t> changed = widths;
        for (std::uint32_t e = 0; e < kCode11CharacterElements; ++e) {
            const bool wide = ((pattern >> (kCode11CharacterElements - 1 - e)) & 1u) != 0;
            changed[character * kStride + e] = wide ? 2 * kNarrowPixels : kNarrowPixels;
        }
        return changed;
    };
    constexpr std::uint8_t kSix = kCode11DataTable[6].pattern;
    constexpr std::uint8_t kEight = kCode11DataTable[8].pattern;
    static_assert(kCode11DataTable[6].character == '6' && kCode11DataTable[8].character == '8');
    const std::size_t stop = (widths.size() + 1) / kStride - 1;
    std::vector<std::uint32_t> cut = widths;
    cut.resize(widths.size() - 2 * kStride);
    const std::vector<std::uint32_t> broken[] = {printedAs(stop, kSix), printedAs(0, kSix), printedAs(stop, kEight),
                                                 cut};
    for (const std::vector<std::uint32_t>& symbol : broken) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(std::to_string(&symbol - broken) + (backwards ? ", backwards" : ""));
            const Outcome out = readCode11(test::blurredProfile(symbol, look(3.0, 0.8, 40.0, 210.0), backwards));
            EXPECT_FALSE(out.gridRead) << out.text;
        }
    }
}

// Blurred symbols of other symbologies, a Code 11 of too few characters,
// and blurred random narrow and wide elements are drawn as nothing the
// Code 11 grid reads.
TEST(Code11Grid, DrawsNothingForOtherSymbolsOrNoise) {
    const test::RenderSpec others[] = {
        code11("VANTRY-39", 2.5, false, SYM_CODE39),    code11("12345678901234", 2.5, false, SYM_CODE128),
        code11("12345678901234", 2.5, false, SYM_I2OF5), code11("A40156B", 2.5, false, SYM_CODABAR),
        code11("501234567890", 2.5, false, SYM_EAN13),   code11("1234", 2.0),
    };
    const test::ProfileLook blurred = look(3.0, 0.8, 40.0, 210.0);
    for (const test::RenderSpec& s : others) {
        SCOPED_TRACE(s.data);
        for (const bool backwards : {false, true}) {
            const Outcome out = readCode11(test::blurredProfile(symbolWidths(s), blurred, backwards));
            EXPECT_FALSE(out.gridRead && out.symbology == SYM_CODE11) << out.text;
        }
    }
    // Random elements, one to two narrow units wide, as many as a long
    // symbol has: a fixed linear congruential sequence.
    std::uint32_t state = 20261218;
    for (int trial = 0; trial < 40; ++trial) {
        const std::vector<std::uint32_t> widths = test::randomElements(state, 71, 2, kNarrowPixels);
        SCOPED_TRACE(trial);
        const Outcome out = readCode11(test::blurredProfile(widths, blurred));
        EXPECT_FALSE(out.gridRead) << out.text;
    }
}

// End to end: a zint symbol of two-pixel narrow elements, blurred (a box of
// three pixels, twice) and turned, reads in the thorough engine and not in
// the sweep, the grid reading where the edges do not.
TEST(Code11Grid, TheThoroughEngineReadsBlurredCode11) {
    test::RenderSpec spec = code11("90-12345", 2.0);
    spec.moduleWidth = 2;
    spec.barHeight = 30;
    const test::Picture blurred = test::blur(test::blur(test::render(spec), 1), 1);
    DecodeOptions options = test::optionsFor(SYM_ALL);
    for (const double degrees : {30.0, 200.0}) {
        SCOPED_TRACE(degrees);
        const test::Picture picture = test::placedAndRotated(blurred, degrees);
        EXPECT_TRUE(test::scan(picture, options).empty()) << "the sweep reads it: blur more";
        const std::vector<test::Read> reads = test::thoroughOnly(picture, options);
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].symbology, SYM_CODE11);
        EXPECT_EQ(reads[0].text, "90-12345");
    }
}

}  // namespace
}  // namespace vantry
