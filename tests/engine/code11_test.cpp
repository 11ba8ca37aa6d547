/*
 * Checks that Code11Decoder turns lists of element widths into text, status and reading direction.
 * Small builders draw symbols from a table of narrow/wide patterns, and some then alter single
 * widths to reach an edge of the measuring rules. The cases pass through shared helpers that run
 * the decoder and compare results: runs that read or fail, bar counts that cannot belong to a
 * symbol, and options that change the text.
 */
#include "engine/symbologies/code11.h"

#include <gtest/gtest.h>

#include "tests/engine/width_lists.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantry {
namespace {

using namespace test;

// Standard Code 11 patterns of the five elements, bar first; S is start/stop.
std::string_view patternOf(char c) {
    // Positions alternate bar, space, bar, space, bar, so a character has three bars and two
    // spaces. '0', '9' and '-' hold one wide element and the others two, so characters differ in
    // total width.
    switch (c) {
        case '0': return "nnnnw";
        case '1': return "wnnnw";
        case '2': return "nwnnw";
        case '3': return "wwnnn";
        case '4': return "nnwnw";
        case '5': return "wnwnn";
        case '6': return "nwwnn";
        case '7': return "nnnww";
        case '8': return "wnnwn";
        case '9': return "wnnnn";
        case '-': return "nnwnn";
        case 'S': return "nnwwn";
    }
    // Characters outside the twelve above get an empty pattern.
    return "";
}

// Characters separated by narrow inter-character spaces, all at one module
// width. "6" written where S belongs is S read backwards.
Widths symbol(std::string_view text, std::uint32_t narrow = 1, std::uint32_t wide = 3) {
    return charactersInRow(patternOf, text, narrow, wide);
}

// Each character at its own module width: 1/3, then 5/11, then 2/5.
Widths driftingSymbol() {
    // By the first character's threshold, 9 x 10/43 or about 2.1, the narrow 5s of "4" would count
    // as wide. Its own, 37 x 10/43 or about 8.6, falls between 5 and 11.
    return drawCharacters({{patternOf('S'), 1, 3, 1}, {patternOf('4'), 5, 11, 5}, {patternOf('S'), 2, 5, 0}});
}

// Narrow 33 and wide 40 put the threshold of "0" (10/43 of 172) exactly on 40.
Widths tiedSymbol(std::uint32_t firstNarrow) {
    Widths widths =
        drawCharacters({{patternOf('S'), 1, 3, 33}, {patternOf('0'), 33, 40, 33}, {patternOf('S'), 1, 3, 0}});
    // Five elements of S and one space come first, so index 6 is the first bar of "0". With 34
    // there the sum is 173 and the threshold about 40.2, so the 40 turns narrow and five narrow
    // elements match no character.
    widths[6] = firstNarrow;
    return widths;
}

// Inter-character spaces are not part of any character and are never measured.
Widths oddGaps() {
    Widths widths = symbol("S7S");
    // Elements 5 and 11 are the spaces after the first and second characters of five elements.
    widths[5] = 0;
    widths[11] = 1000;
    return widths;
}

TEST(Code11Decoder, DecodesRuns) {
    // The last field is the direction: 1 forwards, 0 reversed, -1 where nothing is read. A row of
    // n characters has 3n bars and 6n - 1 elements, hence 9 and 17 for three characters.
    const DecodeCase cases[] = {
        {"S7S, 9 bars and 17 elements", symbol("S7S"), DECODE_OK, "7", 1},
        {"S7S reversed", reversed(symbol("S7S")), DECODE_OK, "7", 0},
        {"12 bars and 23 elements", symbol("S12S"), DECODE_OK, "12", 1},
        {"every data character", symbol("S0123456789-S", 2, 5), DECODE_OK, "0123456789-", 1},
        {"every data character reversed", reversed(symbol("S0123456789-S", 2, 5)), DECODE_OK, "0123456789-", 0},
        {"each character measured on its own width", driftingSymbol(), DECODE_OK, "4", 1},
        {"drifting symbol reversed", reversed(driftingSymbol()), DECODE_OK, "4", 0},
        {"width equal to the threshold is wide", tiedSymbol(33), DECODE_OK, "0", 1},
        {"one sample more lifts the threshold over the wide element", tiedSymbol(34), DECODE_BAD_CHARACTER, "",
         -1},
        {"inter-character spaces are not measured", oddGaps(), DECODE_OK, "7", 1},
        {"stop reads only backwards", symbol("S76"), DECODE_BAD_SHAPE, "", -1},
        {"start reads only backwards", symbol("67S"), DECODE_BAD_SHAPE, "", -1},
        {"start/stop between start and stop", symbol("S1S2S"), DECODE_BAD_CHARACTER, "", -1},
        {"start/stop in the middle of a reversed symbol", reversed(symbol("S1S2S")), DECODE_BAD_CHARACTER, "",
         -1},
        {"first character not start/stop", symbol("17S"), DECODE_NO_START_STOP, "", -1},
        {"last character not start/stop", symbol("S71"), DECODE_NO_START_STOP, "", -1},
        {"zero widths", Widths(17, 0), DECODE_NO_START_STOP, "", -1},
        // A 32-bit character sum would wrap and make every element wide.
        {"widths near 2^32", symbol("S7S", 1000000000u, 3000000000u), DECODE_OK, "7", 1},
    };
    expectDecodes<Code11Decoder>(cases);
}

TEST(Code11Decoder, RejectsCountsThatFitNoSymbol) {
    // Each list breaks one rule linking bars and elements. 4294967295 is a multiple of 3, so
    // divisibility alone does not reject it; 17 elements hold only 9 bars.
    const BarCountCase cases[] = {
        {"12 bars with 22 elements", [] { Widths w = symbol("S12S"); w.pop_back(); return w; }(), 12},
        {"12 bars with 24 elements", [] { Widths w = symbol("S12S"); w.push_back(1); return w; }(), 12},
        {"bar count not a multiple of 3", symbol("S7S"), 10},
        {"6 bars: start and stop alone", symbol("SS"), 6},
        {"no elements", Widths{}, 0},
        {"huge bar count", symbol("S7S"), 4294967295u},
    };
    expectBadShapes<Code11Decoder>(cases);
}

TEST(Code11Decoder, OptionsShapeTheText) {
    // No check character is computed or removed whatever the check options say.
    struct Case {
        const char* name;
        Widths widths;
        bool showStartStop;
        // Under the usual modulo 11 check, the final 3 of "12-3" would not hold: 10 x 1 + 2 x 2 +
        // 1 x 3 = 17, which leaves 6. Reading it with this set shows that nothing is verified.
        bool verify;
        bool showCheck;
        const char* text;
    };
    const Case cases[] = {
        {"start/stop hidden", symbol("S7S"), false, false, true, "7"},
        {"start/stop shown", symbol("S7S"), true, false, true, "S7S"},
        {"start/stop shown, reversed", reversed(symbol("S7S")), true, false, true, "S7S"},
        {"check options ignored", symbol("S12-3S"), false, true, false, "12-3"},
        {"check options ignored, start/stop shown", reversed(symbol("S12-3S")), true, true, false, "S12-3S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeOptions options;
        options.showStartStop = c.showStartStop ? 1 : 0;
        options.verifyCheckDigit = c.verify ? 1 : 0;
        options.showCheckDigit = c.showCheck ? 1 : 0;
        Code11Decoder decoder;
        // The decoder keeps a pointer, so the options must stay alive until the decode below is
        // done.
        decoder.options = &options;
        const Decoded got = decodeWidths(decoder, c.widths);
        EXPECT_EQ(got.status, DECODE_OK);
        EXPECT_EQ(got.text, c.text);
    }
}

}  // namespace
}  // namespace vantry
