// The two-width grid, set up for Code 39 and for Interleaved 2 of 5, on
// profiles computed exactly: symbols whose narrow elements blur away at two
// to three samples a narrow element, wide/narrow ratios across the printed
// range, in perspective, read forwards and backwards. The grid's drawing
// must read, through the same decoders as any line, as the symbol itself; a
// symbol whose check character (when asked for) does not hold, a symbol cut
// short, or a symbol of another symbology must read as nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/symbologies/code39_table.h"
#include "engine/thorough/code39_widths.h"
#include "engine/thorough/interleaved2of5_widths.h"
#include "engine/thorough/two_width_grid.h"
#include "tests/engine/blurred_profiles.h"
#include "tests/engine/grid_outcome.h"
#include "tests/engine/thorough_reads.h"
#include "tests/support/scan.h"
#include "tests/support/symbols.h"

namespace vantry {
namespace {

using Outcome = test::GridOutcome;

// open: the profile begins and ends at the image border. verifyCheck: the
// Code 39 check character is asked for.
Outcome readProfile(const std::vector<float>& profile, bool open = false, bool verifyCheck = false,
                    const TwoWidthCode& code = kCode39Widths) {
    DecodeOptions options;
    options.symbologyMask = SYM_ALL;
    options.showCheckDigit = 0;
    options.verifyCheckDigit = verifyCheck ? 1 : 0;
    TwoWidthGrid grid(code);
    return test::readThroughGrid(profile, open, options, [&](const auto& samples, const auto& starts, auto& reading) {
        return grid.read(samples, starts, open, open, reading);
    });
}

// Narrow elements of kNarrowPixels pixels, so that a ratio such as 2.5 is
// drawn exactly; the profile's samples per narrow element are set through
// the look's samples per pixel.
constexpr std::uint32_t kNarrowPixels = 4;

test::RenderSpec code39(const char* data, double ratio, bool check = false) {
    test::RenderSpec s;
    s.symbology = SYM_CODE39;
    s.data = data;
    s.moduleWidth = kNarrowPixels;
    s.wideRatio = ratio;
    s.addCheckCharacter = check;
    return s;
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

TEST(TwoWidthGrid, ReadsCode39WhoseNarrowElementsBlurAway) {
    struct Case {
        const char* data;
        double ratio;
        test::ProfileLook look;
    };
    const Case cases[] = {
        {"VANTRY-39", 2.5, look(3.0, 0.85, 40.0, 210.0)},
        {"E6R", 2.25, look(3.0, 0.85, 40.0, 210.0)},            // a short symbol
        {"WIDE 3", 3.0, look(2.5, 0.85, 50.0, 190.0)},          // the widest ratio
        {"NARROW2", 2.0, look(3.0, 0.8, 50.0, 190.0)},          // the narrowest
        {"$/+%.", 2.75, look(3.0, 0.85, 60.0, 180.0)},          // three wide spaces a character
        {"LOW 7", 2.5, look(3.0, 0.85, 120.0, 170.0)},          // ink and paper close together
        {"SLANT-8", 2.5, look(3.0, 0.8, 40.0, 210.0, 0.08)},    // in perspective
        {"2 SAMPLES", 2.5, look(2.0, 0.75, 40.0, 210.0)},       // two samples a narrow element
    };
    for (const Case& c : cases) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(std::string(c.data) + (backwards ? ", backwards" : ""));
            double first = 0.0;
            double last = 0.0;
            const auto profile =
                test::blurredProfile(test::elementWidths(code39(c.data, c.ratio)), c.look, backwards, first, last);
            const Outcome out = readProfile(profile);
            EXPECT_FALSE(out.edgesRead) << "the edges alone read it: blur more";
            ASSERT_TRUE(out.gridRead);
            EXPECT_EQ(out.symbology, SYM_CODE39);
            EXPECT_EQ(out.text, c.data);
            const double narrow = c.look.samplesPerModule * kNarrowPixels;
            EXPECT_NEAR(out.start, first, 0.6 * narrow);
            EXPECT_NEAR(out.end, last, 0.6 * narrow);
        }
    }
}

// A symbol whose check character is asked for reads with it; with one
// data character printed as another it reads as nothing, since the grid
// reads the character it sees and the check no longer holds.
TEST(TwoWidthGrid, KeepsTheCheckCharacterDecisive) {
    const test::ProfileLook blurred = look(3.0, 0.85, 40.0, 210.0);
    std::vector<std::uint32_t> widths = test::elementWidths(code39("CHECK39", 2.5, true));
    for (const bool changed : {false, true}) {
        if (changed) {
            // The third data character (after the start) becomes a 'Q'.
            constexpr std::size_t kStride = kCode39ElementsPerCharacter + 1;
            constexpr std::uint16_t kQ = kCode39Table[26].wideFlags;
            static_assert(kCode39Table[26].character == 'Q');
            for (std::uint32_t e = 0; e < kCode39ElementsPerCharacter; ++e) {
                const bool wide = ((kQ >> (kCode39ElementsPerCharacter - 1 - e)) & 1u) != 0;
                widths[3 * kStride + e] = wide ? 10 : kNarrowPixels;
            }
        }
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(std::string(changed ? "changed" : "as printed") + (backwards ? ", backwards" : ""));
            double first = 0.0;
            double last = 0.0;
            const auto profile = test::blurredProfile(widths, blurred, backwards, first, last);
            const Outcome out = readProfile(profile, false, true);
            EXPECT_FALSE(out.edgesRead);
            EXPECT_EQ(out.gridRead, !changed);
            if (!changed) {
                EXPECT_EQ(out.text, "CHECK39");
            }
        }
    }
}

// A symbol cut off inside the line (its stop and a character missing, the
// quiet zone right after) is no symbol: the grid never draws a stop it
// has not found at the end.
TEST(TwoWidthGrid, ReadsNothingOfASymbolCutShort) {
    std::vector<std::uint32_t> widths = test::elementWidths(code39("FRAGMENT", 2.5));
    constexpr std::size_t kStride = kCode39ElementsPerCharacter + 1;
    widths.resize(widths.size() - 2 * kStride);
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "backwards" : "forwards");
        EXPECT_FALSE(readProfile(test::blurredProfile(widths, look(3.0, 0.85, 40.0, 210.0), backwards)).gridRead);
    }
}

// Blurred symbols of other symbologies are not drawn as Code 39 ones.
TEST(TwoWidthGrid, DrawsNothingForOtherSymbols) {
    const auto other = [](std::uint32_t symbology, const char* data) {
        test::RenderSpec s = code39(data, 2.5);
        s.symbology = symbology;
        return s;
    };
    const test::RenderSpec others[] = {other(SYM_CODE128, "VANTRY-39"), other(SYM_I2OF5, "12345678901234"),
                                       other(SYM_CODABAR, "A40156B"), other(SYM_CODE11, "123-45")};
    for (const test::RenderSpec& s : others) {
        SCOPED_TRACE(s.data);
        EXPECT_FALSE(readProfile(test::blurredProfile(test::elementWidths(s), look(3.0, 0.85, 40.0, 210.0))).gridRead);
    }
}

// End to end: a zint symbol of two-pixel narrow elements, blurred (a box of
// three pixels, twice) and turned, reads in the thorough engine and not in
// the sweep. At these angles the thorough engine's edges read nothing of it:
// the grid does.
TEST(TwoWidthGrid, TheThoroughEngineReadsBlurredCode39) {
    test::RenderSpec spec = code39("BLUR-39", 2.5);
    spec.moduleWidth = 2;
    spec.barHeight = 30;
    const test::Picture blurred = test::blur(test::blur(test::render(spec), 1), 1);
    DecodeOptions options = test::optionsFor(SYM_ALL);
    options.showCheckDigit = 0;
    for (const double degrees : {30.0, 200.0}) {
        SCOPED_TRACE(degrees);
        const test::Picture picture = test::placedAndRotated(blurred, degrees);
        EXPECT_TRUE(test::scan(picture, options).empty()) << "the sweep reads it: blur more";
        DecodeOptions thorough = options;
        thorough.tryHarder = 1;
        GreyImage image;
        picture.toGrey(image);
        ResultList results;
        ThoroughEngine engine;
        engine.decode(image, thorough, results);
        ASSERT_EQ(results.count(), 1u);
        EXPECT_EQ(results[0].symbology, SYM_CODE39);
        EXPECT_EQ(std::string(results[0].text.cStr()), "BLUR-39");
    }
}

// Interleaved 2 of 5: pairs of digits, the first in the bars and the
// second in the spaces, between a start of four narrow elements and a stop
// of a wide bar and two narrow elements.
test::RenderSpec itf(const char* data, double ratio) {
    test::RenderSpec s = code39(data, ratio);
    s.symbology = SYM_I2OF5;
    return s;
}

Outcome readItf(const std::vector<float>& profile, bool open = false) {
    return readProfile(profile, open, false, kI2of5Widths);
}

TEST(TwoWidthGrid, ReadsInterleaved2of5WhoseNarrowElementsBlurAway) {
    struct Case {
        const char* data;
        double ratio;
        test::ProfileLook look;
    };
    const Case cases[] = {
        {"12345678901234", 2.5, look(3.0, 0.85, 40.0, 210.0)},
        {"30712345000010", 2.2, look(2.5, 0.75, 40.0, 210.0)},  // the narrowest ratio printed
        {"8806427719", 3.0, look(2.5, 0.85, 50.0, 190.0)},      // the widest
        {"135790", 2.75, look(3.0, 0.85, 40.0, 210.0)},         // three pairs, the fewest read
        {"00112233", 2.5, look(3.0, 0.85, 120.0, 170.0)},       // ink and paper close together
        {"4455667788", 2.5, look(3.0, 0.8, 40.0, 210.0, 0.08)}, // in perspective
        {"2468013579", 2.5, look(2.0, 0.75, 40.0, 210.0)},      // two samples a narrow element
    };
    for (const Case& c : cases) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(std::string(c.data) + " at " + std::to_string(c.ratio) + (backwards ? ", backwards" : ""));
            double first = 0.0;
            double last = 0.0;
            const auto profile =
                test::blurredProfile(test::elementWidths(itf(c.data, c.ratio)), c.look, backwards, first, last);
            const Outcome out = readItf(profile);
            EXPECT_FALSE(out.edgesRead) << "the edges alone read it: blur more";
            ASSERT_TRUE(out.gridRead);
            EXPECT_EQ(out.symbology, SYM_I2OF5);
            EXPECT_EQ(out.text, c.data);
            const double narrow = c.look.samplesPerModule * kNarrowPixels;
            EXPECT_NEAR(out.start, first, 0.6 * narrow);
            EXPECT_NEAR(out.end, last, 0.6 * narrow);
        }
    }
}

// A symbol cut off by the image border, the border crossing one of its
// bars, leaves its last pairs outside: it reads whole or not at all, never
// as a shorter symbol. Whole, cropped tight (a margin of two narrow units
// before the border), it reads.
TEST(TwoWidthGrid, ReadsNoShorterInterleaved2of5FromACutOne) {
    const std::string data = "97531864209753";
    const std::vector<std::uint32_t> widths = test::elementWidths(itf(data.c_str(), 2.5));
    constexpr double kSamplesPerNarrow = 3.0;
    test::ProfileLook tight = look(kSamplesPerNarrow, 0.85, 40.0, 210.0);
    tight.quietModules = 2.0 * kNarrowPixels;
    const std::vector<float> quiet(static_cast<std::size_t>(10 * kSamplesPerNarrow), 210.0f);
    // Bars are the even elements: cut through the middle of bar kept - 1.
    for (std::size_t kept = widths.size() / 3 + 1; kept <= widths.size(); kept += 2) {
        const bool whole = kept == widths.size();
        std::vector<std::uint32_t> part(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(kept));
        if (!whole) part.back() = std::max<std::uint32_t>(1, part.back() / 2);
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(std::to_string(kept) + " elements" + (backwards ? ", backwards" : ""));
            std::vector<float> profile = test::blurredProfile(part, tight, backwards);
            // The symbol's start keeps its whole quiet zone; a cut bar
            // runs into the border.
            const std::size_t margin = static_cast<std::size_t>(tight.quietModules * tight.samplesPerModule);
            if (backwards) {
                if (!whole) profile.erase(profile.begin(), profile.begin() + static_cast<std::ptrdiff_t>(margin));
                profile.insert(profile.end(), quiet.begin(), quiet.end());
            } else {
                if (!whole) profile.resize(profile.size() - margin);
                profile.insert(profile.begin(), quiet.begin(), quiet.end());
            }
            const Outcome out = readItf(profile, true);
            if (whole) {
                EXPECT_TRUE(out.gridRead);
            }
            if (out.gridRead) {
                EXPECT_EQ(out.text, data);
            }
        }
    }
}

// Blurred symbols of other symbologies, the Interleaved 2 of 5 grid's own
// symbols with too few pairs, and its own with a pair printed wrong are
// drawn as nothing it would read.
TEST(TwoWidthGrid, DrawsNoInterleaved2of5ForOtherSymbols) {
    const auto other = [](std::uint32_t symbology, const char* data) {
        test::RenderSpec s = itf(data, 2.5);
        s.symbology = symbology;
        return s;
    };
    const test::RenderSpec others[] = {other(SYM_CODE39, "VANTRY-39"), other(SYM_CODE128, "12345678901234"),
                                       other(SYM_CODABAR, "A40156B"),  other(SYM_CODE11, "123-45"),
                                       other(SYM_EAN13, "501234567890"), other(SYM_I2OF5, "1234")};
    for (const test::RenderSpec& s : others) {
        SCOPED_TRACE(s.data);
        for (const bool backwards : {false, true}) {
            const Outcome out =
                readItf(test::blurredProfile(test::elementWidths(s), look(3.0, 0.85, 40.0, 210.0), backwards));
            EXPECT_FALSE(out.gridRead && out.symbology == SYM_I2OF5) << out.text;
        }
    }
}

// End to end: a zint symbol of two-pixel narrow elements, blurred (a box of
// three pixels, twice) and turned, reads in the thorough engine and not in
// the sweep, the grid reading where the edges do not.
TEST(TwoWidthGrid, TheThoroughEngineReadsBlurredInterleaved2of5) {
    test::RenderSpec spec = itf("5901234123457", 2.5);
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
        EXPECT_EQ(reads[0].symbology, SYM_I2OF5);
        EXPECT_EQ(reads[0].text, "05901234123457");
    }
}

}  // namespace
}  // namespace vantry

