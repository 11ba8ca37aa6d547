/*
 * Feeds lists of element widths to the Codabar decoder and checks the status, text and reading
 * direction it returns. Symbols are drawn from a table of patterns written out here, so the
 * decoder's own table is not tested against itself. The helpers bend a small symbol in one respect
 * each, such as drifting module widths, odd gaps or one letter drawn backwards, and the tests run
 * these forwards and reversed. Further tests cover bar counts that fit no symbol and the options
 * for start/stop letters and check digits.
 */
#include "engine/symbologies/codabar.h"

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

// Standard Codabar patterns of the seven elements, bar first.
std::string_view patternOf(char c) {
    // Reversing a data pattern gives another data character: 0 pairs with 3, 1 with 8, 2 with 9, 4
    // with 7, 5 with 6, '-' with '$', ':' with '/', '.' with '+'. Only the letters, whose reverses
    // match nothing in the table, tell the reading direction, so a mistyped entry here can hide a
    // direction error.
    switch (c) {
        case '0': return "nnnnnww";
        case '1': return "nnnnwwn";
        case '2': return "nnnwnnw";
        case '3': return "wwnnnnn";
        case '4': return "nnwnnwn";
        case '5': return "wnnnnwn";
        case '6': return "nwnnnnw";
        case '7': return "nwnnwnn";
        case '8': return "nwwnnnn";
        case '9': return "wnnwnnn";
        case '-': return "nnnwwnn";
        case '$': return "nnwwnnn";
        case ':': return "wnnnwnw";
        case '/': return "wnwnnnw";
        case '.': return "wnwnwnn";
        case '+': return "nnwnwnw";
        case 'A': return "nnwwnwn";
        case 'B': return "nwnwnnw";
        case 'C': return "nnnwnww";
        case 'D': return "nnnwwwn";
    }
    return "";
}

// Characters separated by narrow inter-character spaces, all at one module width.
Widths symbol(std::string_view text, std::uint32_t narrow = 1, std::uint32_t wide = 3) {
    return charactersInRow(patternOf, text, narrow, wide);
}

std::string backwards(std::string_view pattern) { return std::string(pattern.rbegin(), pattern.rend()); }

// Each character at its own module width: 1/3, then 4/10, then 2/5.
Widths driftingSymbol() {
    // The narrow elements of '7' (4) are wider than the wide ones of 'A' (3), so no single
    // threshold for the whole symbol could read this.
    return drawCharacters({{patternOf('A'), 1, 3, 1}, {patternOf('7'), 4, 10, 4}, {patternOf('B'), 2, 5, 0}});
}

// Narrow 22 and wide 25 put the threshold of "1" (5/32 of 160) exactly on 25.
Widths tiedSymbol(std::uint32_t firstNarrow) {
    Widths widths =
        drawCharacters({{patternOf('A'), 1, 3, 22}, {patternOf('1'), 22, 25, 22}, {patternOf('B'), 1, 3, 0}});
    // Index 8 is the first bar of the middle character, after seven elements and a gap. With 23
    // here the sum becomes 161 and the threshold 25.16, just above the wide 25.
    widths[8] = firstNarrow;
    return widths;
}

// Inter-character spaces are not part of any character and are never measured.
Widths oddGaps() {
    Widths widths = symbol("A1B");
    widths[7] = 0;
    widths[15] = 1000;
    return widths;
}

// Start read forward, but the stop only as the reverse of B.
Widths stopBackwards() {
    Widths widths = symbol("A1");
    // The gap that symbol() leaves off after its last character; 15 + 1 + 7 makes 23 elements, so
    // the count is valid and only the letter is at fault.
    widths.push_back(1);
    appendPattern(widths, backwards(patternOf('B')), 1, 3);
    return widths;
}

// The mirror case: forwards only the stop is a letter, and from the other end only the start is,
// so neither direction has both.
Widths startBackwards() {
    Widths widths;
    appendPattern(widths, backwards(patternOf('A')), 1, 3);
    widths.push_back(1);
    const Widths rest = symbol("1B");
    widths.insert(widths.end(), rest.begin(), rest.end());
    return widths;
}

TEST(CodabarDecoder, DecodesRuns) {
    // The last column is the direction: 1 as drawn, 0 reversed, -1 when nothing decodes.
    const DecodeCase cases[] = {
        {"A1B, 12 bars and 23 elements", symbol("A1B"), DECODE_OK, "1", 1},
        {"A1B reversed", reversed(symbol("A1B")), DECODE_OK, "1", 0},
        {"16 bars and 31 elements", symbol("A12B"), DECODE_OK, "12", 1},
        {"every data character", symbol("C0123456789-$:/.+D", 2, 5), DECODE_OK, "0123456789-$:/.+", 1},
        {"every data character reversed", reversed(symbol("D0123456789-$:/.+C", 2, 5)), DECODE_OK,
         "0123456789-$:/.+", 0},
        {"each character measured on its own width", driftingSymbol(), DECODE_OK, "7", 1},
        {"drifting symbol reversed", reversed(driftingSymbol()), DECODE_OK, "7", 0},
        {"width equal to the threshold is wide", tiedSymbol(22), DECODE_OK, "1", 1},
        {"one sample more lifts the threshold over the wide elements", tiedSymbol(23), DECODE_BAD_CHARACTER, "",
         -1},
        {"inter-character spaces are not measured", oddGaps(), DECODE_OK, "1", 1},
        {"stop letter reads only backwards", stopBackwards(), DECODE_BAD_SHAPE, "", -1},
        {"start letter reads only backwards", startBackwards(), DECODE_BAD_SHAPE, "", -1},
        {"letter between start and stop", symbol("AAB"), DECODE_BAD_CHARACTER, "", -1},
        {"letter between start and stop, reversed", reversed(symbol("A1D2B")), DECODE_BAD_CHARACTER, "", -1},
        {"first character no letter", symbol("11B"), DECODE_NO_START_STOP, "", -1},
        {"last character no letter", symbol("A11"), DECODE_NO_START_STOP, "", -1},
        {"zero widths", Widths(23, 0), DECODE_NO_START_STOP, "", -1},
        // A 32-bit character sum would wrap and make every element wide.
        {"widths near 2^32", symbol("A1B", 1000000000u, 3000000000u), DECODE_OK, "1", 1},
    };
    expectDecodes<CodabarDecoder>(cases);
}

TEST(CodabarDecoder, RejectsCountsThatFitNoSymbol) {
    // A symbol of n characters has 4n bars and 8n - 1 elements, so 16 bars need exactly 31. "AB"
    // satisfies both with 8 and 15 and is refused for having no data character. The huge count is
    // a multiple of 4, so divisibility alone does not stop it.
    const BarCountCase cases[] = {
        {"16 bars with 30 elements", [] { Widths w = symbol("A12B"); w.pop_back(); return w; }(), 16},
        {"16 bars with 32 elements", [] { Widths w = symbol("A12B"); w.push_back(1); return w; }(), 16},
        {"bar count not a multiple of 4", symbol("A1B"), 13},
        {"8 bars: start and stop alone", symbol("AB"), 8},
        {"no elements", Widths{}, 0},
        {"huge bar count", symbol("A1B"), 4294967292u},
    };
    expectBadShapes<CodabarDecoder>(cases);
}

TEST(CodabarDecoder, StartStopOptionFramesTheTextInSymbolOrder) {
    struct Case {
        const char* name;
        Widths widths;
        bool showStartStop;
        const char* text;
    };
    const Case cases[] = {
        {"letters hidden", symbol("A1B"), false, "1"},
        {"letters shown", symbol("A1B"), true, "A1B"},
        {"letters shown, reversed", reversed(symbol("A1B")), true, "A1B"},
        {"different letters reversed", reversed(symbol("C$12D")), true, "C$12D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeOptions options;
        options.showStartStop = c.showStartStop ? 1 : 0;
        CodabarDecoder decoder;
        // The decoder is given a pointer, so the options must outlive the decode call.
        decoder.options = &options;
        const Decoded got = decodeWidths(decoder, c.widths);
        EXPECT_EQ(got.status, DECODE_OK);
        EXPECT_EQ(got.text, c.text);
    }
}

TEST(CodabarDecoder, HasNoCheckCharacter) {
    DecodeOptions options;
    options.verifyCheckDigit = 1;
    options.showCheckDigit = 0;
    CodabarDecoder decoder;
    decoder.options = &options;
    const Decoded got = decodeWidths(decoder, symbol("A123B"));
    EXPECT_EQ(got.status, DECODE_OK);
    // Were the last digit taken for a check character, it would be verified or dropped, leaving
    // "12".
    EXPECT_EQ(got.data, "123");
    EXPECT_EQ(got.text, "123");
}

}  // namespace
}  // namespace vantry
