// The two-width grid set up for Codabar (characters of two or three wide
// elements, a letter A to D at each end) on profiles computed exactly:
// symbols whose narrow elements blur away at two to three samples a narrow
// element, read forwards and backwards. The drawing must read, through the
// Codabar decoder, as the symbol itself; symbols without letters at both
// ends, cut short, too short, of other symbologies, or blurred random
// elements must read as nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/symbologies/codabar_table.h"
#include "engine/thorough/codabar_widths.h"
#include "engine/thorough/two_width_grid.h"
#include "tests/engine/blurred_profiles.h"
#include "tests/engine/grid_outcome.h"
#include "tests/engine/thorough_reads.h"
#include "tests/support/scan.h"
#include "tests/support/symbols.h"

namespace vantry {
namespace {

using Outcome = test::GridOutcome;

Outcome readCodabar(const std::vector<float>& profile) {
    DecodeOptions options;
    options.symbologyMask = SYM_ALL;
    TwoWidthGrid grid(kCodabarWidths);
    return test::readThroughGrid(profile, false, options, [&](const auto& samples, const auto& starts, auto& reading) {
        return grid.read(samples, starts, false, false, reading);
    });
}

// Narrow elements of kNarrowPixels pixels, so that a ratio such as 2.5 is
// drawn exactly.
constexpr std::uint32_t kNarrowPixels = 4;
constexpr std::size_t kStride = kCodabarCharacterElements + 1;  // a character and its gap

test::RenderSpec codabar(const char* data, double ratio, std::uint32_t symbology = SYM_CODABAR) {
    test::RenderSpec s;
    s.symbology = symbology;
    s.data = data;
    s.moduleWidth = kNarrowPixels;
    s.wideRatio = ratio;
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

// Data without its letters, as the decoder gives it.
std::string withoutLetters(const std::string& data) { return data.substr(1, data.size() - 2); }

TEST(CodabarGrid, ReadsCodabarWhoseNarrowElementsBlurAway) {
    struct Case {
        const char* data;
        double ratio;
        test::ProfileLook look;
    };
    const Case cases[] = {
        {"A4015B", 2.5, look(3.0, 0.85, 40.0, 210.0)},             // four digits, the fewest read
        {"C12:34/5D", 2.5, look(3.0, 0.85, 40.0, 210.0)},          // characters of three wide elements
        {"B:/.+:/.+A", 2.25, look(3.0, 0.8, 40.0, 210.0)},         // all of three
        {"A0123456789B", 2.5, look(3.0, 0.85, 50.0, 190.0)},       // ten data characters
        {"A$-98765B", 2.0, look(3.0, 0.8, 50.0, 190.0)},           // the narrowest
        {"B7-3$1.2C", 2.5, look(3.0, 0.85, 120.0, 170.0)},         // ink and paper close together
        {"C3:117D", 2.5, look(3.0, 0.8, 40.0, 210.0, 0.08)},        // in perspective
        {"D5:0-4+82A", 2.5, look(2.0, 0.75, 40.0, 210.0)},         // two samples a narrow element
    };
    for (const Case& c : cases) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(std::string(c.data) + " at " + std::to_string(c.ratio) + (backwards ? ", backwards" : ""));
            double first = 0.0;
            double last = 0.0;
            const auto profile =
                test::blurredProfile(symbolWidths(codabar(c.data, c.ratio)), c.look, backwards, first, last);
            const Outcome out = readCodabar(profile);
            EXPECT_FALSE(out.edgesRead) << "the edges alone read it: blur more";
            EXPECT_TRUE(out.gridRead);
            if (!out.gridRead) continue;
            EXPECT_EQ(out.symbology, SYM_CODABAR);
            EXPECT_EQ(out.text, withoutLetters(c.data));
            const double narrow = c.look.samplesPerModule * kNarrowPixels;
            EXPECT_NEAR(out.start, first, 0.6 * narrow);
            EXPECT_NEAR(out.end, last, 0.6 * narrow);
        }
    }
}

// Codabar carries no check character: its letters are what a blurred
// stretch of print must match before it is read. A symbol whose stop letter
// is printed as a data character, or whose start is, reads as nothing, and
// so does one cut off inside the line (its stop and a character missing,
// the quiet zone right after).
TEST(CodabarGrid, ReadsNothingWithoutALetterAtEachEnd) {
    const std::vector<std::uint32_t> widths = symbolWidths(codabar("A12:34/56B", 2.5));
    const auto printedAs = [&](std::size_t character, std::uint8_t pattern) {
        std::vector<std::uint32_t> changed = widths;
        for (std::uint32_t e = 0; e < kCodabarCharacterElements; ++e) {
            const bool wide = ((pattern >> (kCodabarCharacterElements - 1 - e)) & 1u) != 0;
            changed[character * kStride + e] = wide ? 10 : kNarrowPixels;
        }
        return changed;
    };
    // ':' has three wide elements, as the letters do.
    constexpr std::uint8_t kColon = kCodabarTable[12].pattern;
    static_assert(kCodabarTable[12].character == ':');
    const std::size_t stop = (widths.size() + 1) / kStride - 1;
    static_assert(kStride == 8);
    std::vector<std::uint32_t> cut = widths;
    cut.resize(widths.size() - 2 * kStride);
    const std::vector<std::uint32_t> broken[] = {printedAs(stop, kColon), printedAs(0, kColon), cut};
    for (const std::vector<std::uint32_t>& symbol : broken) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(std::to_string(&symbol - broken) + (backwards ? ", backwards" : ""));
            const Outcome out = readCodabar(test::blurredProfile(symbol, look(3.0, 0.85, 40.0, 210.0), backwards));
            EXPECT_FALSE(out.gridRead) << out.text;
        }
    }
}

// Blurred symbols of other symbologies, a Codabar of too few characters,
// and blurred random narrow and wide elements are drawn as nothing the
// Codabar grid reads.
TEST(CodabarGrid, DrawsNothingForOtherSymbolsOrNoise) {
    const test::RenderSpec others[] = {
        codabar("VANTRY-39", 2.5, SYM_CODE39), codabar("12345678901234", 2.5, SYM_CODE128),
        codabar("12345678901234", 2.5, SYM_I2OF5), codabar("123-45", 2.5, SYM_CODE11),
        codabar("501234567890", 2.5, SYM_EAN13), codabar("A123B", 2.5),
    };
    const test::ProfileLook blurred = look(3.0, 0.85, 40.0, 210.0);
    for (const test::RenderSpec& s : others) {
        SCOPED_TRACE(s.data);
        for (const bool backwards : {false, true}) {
            const Outcome out = readCodabar(test::blurredProfile(symbolWidths(s), blurred, backwards));
            EXPECT_FALSE(out.gridRead && out.symbology == SYM_CODABAR) << out.text;
        }
    }
    // Random elements, one to three narrow units wide, as many as a long
    // symbol has: a fixed linear congruential sequence.
    std::uint32_t state = 20261218;
    for (int trial = 0; trial < 40; ++trial) {
        const std::vector<std::uint32_t> widths = test::randomElements(state, 95, 3, kNarrowPixels);
        SCOPED_TRACE(trial);
        const Outcome out = readCodabar(test::blurredProfile(widths, blurred));
        EXPECT_FALSE(out.gridRead) << out.text;
    }
}

// End to end: a zint symbol of two-pixel narrow elements, blurred (a box of
// three pixels, twice) and turned, reads in the thorough engine and not in
// the sweep, the grid reading where the edges do not.
TEST(CodabarGrid, TheThoroughEngineReadsBlurredCodabar) {
    test::RenderSpec spec = codabar("C90:12/345D", 2.5);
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
        EXPECT_EQ(reads[0].symbology, SYM_CODABAR);
        EXPECT_EQ(reads[0].text, "90:12/345");
    }
}

}  // namespace
}  // namespace vantry
