// Code 93 read from zint's module patterns and from rendered symbols: Full
// ASCII, both directions, ink spread, each check character, and the option
// that shows start/stop.
#include "engine/symbologies/code93.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/read_everywhere.h"
#include "tests/engine/width_lists.h"
#include "tests/support/scan.h"
#include "tests/support/zint_encoding.h"

namespace vantry {
namespace {

using namespace test;

constexpr std::uint32_t kElementsPerCharacter = 6;

// zint's module runs for data, each module `scale` samples wide.
Widths code93(const std::string& data, std::uint32_t scale = 3) {
    RenderSpec spec;
    spec.symbology = SYM_CODE93;
    spec.data = data;
    Widths widths = zint::encode(spec).moduleRuns;
    for (std::uint32_t& w : widths) w *= scale;
    return widths;
}

class Code93Test : public ::testing::Test {
protected:
    void SetUp() override { decoder_.options = &options_; }
    DecodeOptions options_;
    Code93Decoder decoder_;
};

TEST_F(Code93Test, ReadsEveryCharacterAndFullAsciiInBothDirections) {
    const std::string texts[] = {
        "CODE 93",
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%",
        "Hello, World!",
        "a\x01\x1f@`{}~\x7f:z",
        "$A/B%C+D",  // plain characters that are shifts in Code 39
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const Widths widths = code93(text);
        const Decoded forward = decodeWidths(decoder_, widths);
        ASSERT_EQ(forward.status, DECODE_OK);
        EXPECT_EQ(forward.data, text);
        EXPECT_EQ(forward.text, text);
        EXPECT_EQ(forward.forward, 1);
        const Decoded backward = decodeWidths(decoder_, reversed(widths));
        ASSERT_EQ(backward.status, DECODE_OK);
        EXPECT_EQ(backward.data, text);
        EXPECT_EQ(backward.forward, 0);
    }
}

TEST_F(Code93Test, StartStopShownOnlyWhenAsked) {
    options_.showStartStop = 1;
    EXPECT_EQ(decodeWidths(decoder_, code93("AB12")).text, "*AB12*");
    options_.showStartStop = 0;
    EXPECT_EQ(decodeWidths(decoder_, code93("AB12")).text, "AB12");
}

// Bars a third of a module wider and spaces as much narrower: each pair of
// neighbouring elements keeps its width, which is what the decoder measures.
TEST_F(Code93Test, ReadsThroughInkSpread) {
    Widths widths = code93("INK SPREAD 42");
    for (std::size_t i = 0; i < widths.size(); ++i) widths[i] = i % 2 == 0 ? widths[i] + 1 : widths[i] - 1;
    const Decoded decoded = decodeWidths(decoder_, widths);
    ASSERT_EQ(decoded.status, DECODE_OK);
    EXPECT_EQ(decoded.data, "INK SPREAD 42");
}

// Characters replaced by those of another symbol one letter apart: a data
// character, then C, then K; each breaks a check the decoder must verify.
TEST_F(Code93Test, EachCheckCharacterIsVerified) {
    const Widths good = code93("AB");
    const Widths other = code93("AC");
    // Start, A, B, C, K, stop: characters 2, 3 and 4.
    for (std::uint32_t character : {2u, 3u, 4u}) {
        SCOPED_TRACE(character);
        Widths spoilt = good;
        const std::size_t at = character * kElementsPerCharacter;
        std::copy(other.begin() + static_cast<std::ptrdiff_t>(at),
                  other.begin() + static_cast<std::ptrdiff_t>(at + kElementsPerCharacter),
                  spoilt.begin() + static_cast<std::ptrdiff_t>(at));
        ASSERT_NE(spoilt, good);
        EXPECT_EQ(decodeWidths(decoder_, spoilt).status, DECODE_BAD_CHECK);
    }
    EXPECT_EQ(decodeWidths(decoder_, good).status, DECODE_OK);
}

TEST_F(Code93Test, RejectsRunsOfAnotherShape) {
    Widths widths = code93("SHAPE");
    const Widths noTermination(widths.begin(), widths.end() - 2);
    EXPECT_NE(decodeWidths(decoder_, noTermination).status, DECODE_OK);
    Widths wideTermination = widths;
    wideTermination.back() *= 4;
    EXPECT_EQ(decodeWidths(decoder_, wideTermination).status, DECODE_NO_START_STOP);
    EXPECT_EQ(decodeWidths(decoder_, widths, barsOf(widths) + 3).status, DECODE_BAD_SHAPE);
}

// A line with other print close on both sides, and edges moved two samples
// into narrow spaces (their pairs keep their widths): the start's wide bar
// is then eight times the narrowest space, and no quiet zone is ten wide.
TEST_F(Code93Test, LocatesSymbolsOnALineInBothDirections) {
    Widths symbol = code93("LINE 93", 4);
    for (std::size_t i = 1; i + 1 < symbol.size(); i += 4) {
        symbol[i] -= 2;
        symbol[i - 1] += 1;
        symbol[i + 1] += 1;
    }
    const Widths before = {30, 4, 4, 12, 6};
    const Widths after = {6, 4, 8, 4, 25};
    for (const bool reversedSymbol : {false, true}) {
        SCOPED_TRACE(reversedSymbol ? "reversed" : "forward");
        Widths line = before;
        const Widths placed = reversedSymbol ? reversed(symbol) : symbol;
        line.insert(line.end(), placed.begin(), placed.end());
        line.insert(line.end(), after.begin(), after.end());
        ElementList elements;
        fill(elements, line);
        std::int32_t first = -1, last = -1;
        ASSERT_EQ(decoder_.locate(elements, first, last), DECODE_OK);
        EXPECT_EQ(dataOf(decoder_), "LINE 93");
        EXPECT_EQ(decoder_.forward, reversedSymbol ? 0 : 1);
        EXPECT_EQ(first, static_cast<std::int32_t>(before.size()));
        EXPECT_EQ(last, static_cast<std::int32_t>(before.size() + symbol.size() - 1));
    }
}

TEST(ScanCode93, ReadsAtAnyAngleOnlyWhenAskedFor) {
    RenderSpec spec;
    spec.symbology = SYM_CODE93;
    spec.data = "Parcel 93-07";
    const Picture symbol = render(spec);
    expectReadEverywhere("Code 93", symbol, optionsFor(SYM_EVERY), {0, 90, 200, 17, 135}, SYM_CODE93,
                         "Parcel 93-07");
    EXPECT_TRUE(scan(placedAndRotated(symbol, 0), optionsFor(SYM_ALL)).empty());
}

}  // namespace
}  // namespace vantry
