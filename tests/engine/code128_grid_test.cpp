// The Code 128 grid on profiles computed exactly: symbols whose narrow
// elements blur together at two or three samples a module, on paper of
// high and of low contrast, read forwards and backwards. The grid's drawing
// must read, through the same decoders as any line, as the symbol itself;
// a symbol whose check character does not hold, or of another symbology,
// must read as nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/symbologies/code128_table.h"
#include "engine/thorough/code128_grid.h"
#include "tests/engine/blurred_profiles.h"
#include "tests/engine/grid_outcome.h"
#include "tests/support/symbols.h"

namespace vantry {
namespace {

using Outcome = test::GridOutcome;

// open: the profile begins and ends at the image border.
Outcome readProfile(const std::vector<float>& profile, bool open = false) {
    DecodeOptions options;
    options.symbologyMask = SYM_ALL;
    options.showCheckDigit = 0;
    Code128Grid grid;
    return test::readThroughGrid(profile, open, options, [&](const auto& samples, const auto& starts, auto& reading) {
        return grid.read(samples, starts, false, open, open, reading);
    });
}

test::RenderSpec code128(const char* data) {
    test::RenderSpec s;
    s.symbology = SYM_CODE128;
    s.data = data;
    s.moduleWidth = 1;
    return s;
}

test::ProfileLook look(double samplesPerModule, double blurModules, double ink, double paper) {
    test::ProfileLook l;
    l.samplesPerModule = samplesPerModule;
    l.blurModules = blurModules;
    l.ink = ink;
    l.paper = paper;
    return l;
}

TEST(Code128Grid, ReadsSymbolsWhoseNarrowElementsBlurTogether) {
    struct Case {
        const char* data;
        test::ProfileLook look;
    };
    const Case cases[] = {
        {"VANTRY-12345", look(3.0, 0.8, 40.0, 210.0)},
        {"0123456789012345", look(3.0, 0.8, 40.0, 210.0)},  // code set C, two digits a character
        {"Ab1", look(3.0, 0.8, 40.0, 210.0)},               // a short symbol
        {"GRID-128", look(2.0, 0.8, 60.0, 180.0)},          // two samples a module
        {"LOW CONTRAST 7", look(3.0, 0.8, 130.0, 170.0)},   // ink and paper close together
        {"BLUR 1", look(2.5, 1.0, 50.0, 190.0)},            // a blur as wide as a module
    };
    for (const Case& c : cases) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(std::string(c.data) + (backwards ? ", backwards" : ""));
            double first = 0.0;
            double last = 0.0;
            const auto profile =
                test::blurredProfile(test::elementWidths(code128(c.data)), c.look, backwards, first, last);
            const Outcome out = readProfile(profile);
            EXPECT_FALSE(out.edgesRead) << "the edges alone read it: blur more";
            ASSERT_TRUE(out.gridRead);
            EXPECT_EQ(out.symbology, SYM_CODE128);
            EXPECT_EQ(out.text, c.data);
            EXPECT_EQ(out.forward, backwards ? 0 : 1);
            EXPECT_NEAR(out.start, first, 0.5 * c.look.samplesPerModule);
            EXPECT_NEAR(out.end, last, 0.5 * c.look.samplesPerModule);
        }
    }
}

// A symbol cropped a module from its ends: read where the crop is the
// image's border, not where a quiet zone that narrow lies inside a line.
TEST(Code128Grid, ReadsSymbolsCutTightOnlyAtTheImageBorder) {
    test::ProfileLook tight = look(3.0, 0.8, 40.0, 210.0);
    tight.quietModules = 1.0;
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "at the border" : "inside a line");
        const Outcome out = readProfile(test::blurredProfile(test::elementWidths(code128("CROP-42")), tight), open);
        EXPECT_FALSE(out.edgesRead);
        EXPECT_EQ(out.gridRead, open);
        if (open) {
            EXPECT_EQ(out.text, "CROP-42");
        }
    }
}

// A symbol with one data character printed as another value reads as
// nothing: the grid reads the character it sees, and the check character
// no longer holds.
TEST(Code128Grid, ReadsNothingWhereTheCheckCharacterFails) {
    std::vector<std::uint32_t> widths = test::elementWidths(code128("VANTRY-12345"));
    constexpr std::size_t kChanged = 3;  // the third data character, after the start
    const auto replacement = patternModules(kCode128Patterns[42]);
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        widths[kChanged * kCode128ElementsPerCharacter + i] = replacement[i];
    }
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "backwards" : "forwards");
        EXPECT_FALSE(readProfile(test::blurredProfile(widths, look(3.0, 0.8, 40.0, 210.0), backwards)).gridRead);
    }
}

// Blurred symbols of other symbologies are not drawn as Code 128 ones.
TEST(Code128Grid, DrawsNothingForOtherSymbols) {
    const auto other = [](std::uint32_t symbology, const char* data) {
        test::RenderSpec s = code128(data);
        s.symbology = symbology;
        return s;
    };
    const test::RenderSpec others[] = {other(SYM_EAN13, "978044101498"), other(SYM_I2OF5, "12345678901234"),
                                       other(SYM_CODE39, "GRID-128"), other(SYM_CODABAR, "A40156B")};
    for (const test::RenderSpec& s : others) {
        SCOPED_TRACE(s.data);
        EXPECT_FALSE(readProfile(test::blurredProfile(test::elementWidths(s), look(3.0, 0.8, 40.0, 210.0))).gridRead);
    }
}

}  // namespace
}  // namespace vantry
