#include "engine/symbologies/interleaved2of5.h"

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

// Standard digit patterns, n narrow and w wide.
constexpr std::string_view kDigitPatterns[10] = {
    "nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};

void appendStart(Widths& widths, std::uint32_t narrow) { widths.insert(widths.end(), 4, narrow); }

void appendStop(Widths& widths, std::uint32_t narrow, std::uint32_t wide) {
    widths.insert(widths.end(), {wide, narrow, narrow});
}

// One pair from explicit bar and space patterns, interleaved bar first.
void appendPatterns(Widths& widths, std::string_view bars, std::string_view spaces, std::uint32_t narrow,
                    std::uint32_t wide) {
    for (std::size_t k = 0; k < 5; ++k) {
        widths.push_back(bars[k] == 'w' ? wide : narrow);
        widths.push_back(spaces[k] == 'w' ? wide : narrow);
    }
}

void appendPair(Widths& widths, char first, char second, std::uint32_t narrow, std::uint32_t wide) {
    appendPatterns(widths, kDigitPatterns[first - '0'], kDigitPatterns[second - '0'], narrow, wide);
}

// A whole symbol of an even number of digits at one module width.
Widths symbol(std::string_view digits, std::uint32_t narrow = 1, std::uint32_t wide = 3) {
    Widths widths;
    appendStart(widths, narrow);
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) appendPair(widths, digits[i], digits[i + 1], narrow, wide);
    appendStop(widths, narrow, wide);
    return widths;
}

Widths driftingSymbol() {
    Widths widths;
    appendStart(widths, 1);
    appendPair(widths, '1', '2', 1, 3);
    appendPair(widths, '3', '4', 4, 12);
    appendStop(widths, 4, 12);
    return widths;
}

// Narrow 11 and wide 12 put the pair's threshold (2/19 of 114) exactly on 12.
Widths tiedSymbol(std::uint32_t startWidth, std::uint32_t stopNarrow, std::uint32_t stopWide) {
    Widths widths;
    appendStart(widths, startWidth);
    appendPair(widths, '1', '2', 11, 12);
    appendStop(widths, stopNarrow, stopWide);
    return widths;
}

Widths oneSampleOverTie() {
    Widths widths = tiedSymbol(11, 11, 13);
    widths[5] = 12;  // first space of the pair, narrow 11 -> 12: threshold 230/19
    return widths;
}

Widths badPatterns(std::string_view bars, std::string_view spaces) {
    Widths widths;
    appendStart(widths, 1);
    appendPatterns(widths, bars, spaces, 1, 3);
    appendStop(widths, 1, 3);
    return widths;
}

TEST(Interleaved2of5Decoder, DecodesRuns) {
    const DecodeCase cases[] = {
        {"one pair, 9 bars and 17 elements", symbol("12"), DECODE_OK, "12", 1},
        {"several pairs at ratio 2", symbol("123456", 2, 4), DECODE_OK, "123456", 1},
        {"every digit in both places", symbol("01234567899876543210", 3, 8), DECODE_OK, "01234567899876543210", 1},
        {"reversed one pair", reversed(symbol("12")), DECODE_OK, "12", 0},
        {"reversed every digit", reversed(symbol("0123456789", 3, 7)), DECODE_OK, "0123456789", 0},
        {"each pair measured on its own width", driftingSymbol(), DECODE_OK, "1234", 1},
        {"reversed drifting symbol", reversed(driftingSymbol()), DECODE_OK, "1234", 0},
        {"tie is wide in a digit, narrow in start and stop", tiedSymbol(12, 12, 12), DECODE_OK, "12", 1},
        {"one sample more lifts the threshold over the wide elements", oneSampleOverTie(), DECODE_BAD_CHARACTER,
         "", -1},
        {"stop wide bar below the threshold", tiedSymbol(11, 11, 11), DECODE_NO_START_STOP, "", -1},
        {"start element above the threshold", tiedSymbol(13, 11, 12), DECODE_NO_START_STOP, "", -1},
        {"no start at either end", Widths{3, 1, 1, 1, 3, 1, 1, 1, 1, 3, 1, 3, 1, 1, 3, 1, 3},
         DECODE_NO_START_STOP, "", -1},
        {"spaces match no digit", badPatterns("wnnnw", "wwwnn"), DECODE_BAD_CHARACTER, "", -1},
        {"bars match no digit", badPatterns("nnnnn", "wnnnw"), DECODE_BAD_CHARACTER, "", -1},
        {"zero widths", Widths(17, 0), DECODE_BAD_CHARACTER, "", -1},
        // A 32-bit pair sum would wrap and make every element wide.
        {"widths near 2^32", symbol("12", 1000000000u, 3000000000u), DECODE_OK, "12", 1},
    };
    expectDecodes<Interleaved2of5Decoder>(cases);
}

TEST(Interleaved2of5Decoder, RejectsCountsThatFitNoSymbol) {
    const BarCountCase cases[] = {
        {"8 bars", symbol("12"), 8},
        {"10 bars", symbol("12"), 10},
        {"4 bars: start and stop alone", Widths{1, 1, 1, 1, 3, 1, 1}, 4},
        {"no elements", Widths{}, 0},
        {"9 bars with two elements too many", [] { Widths w = symbol("12"); w.insert(w.end(), {1, 1}); return w; }(), 9},
        {"9 bars with two elements too few", [] { Widths w = symbol("12"); w.resize(15); return w; }(), 9},
        {"14 bars with the elements of 9", symbol("12"), 14},
        {"huge bar count", symbol("12"), 4294967294u},
    };
    expectBadShapes<Interleaved2of5Decoder>(cases);
}

TEST(Interleaved2of5Decoder, CheckDigitOptionsShapeTheText) {
    // 12345670 carries a valid modulo 10 check digit, 12345678 does not.
    struct Case {
        const char* name;
        Widths widths;
        bool verify;
        bool showCheck;
        int status;
        const char* text;
    };
    const Case cases[] = {
        {"unverified, shown", symbol("12345670"), false, true, DECODE_OK, "12345670"},
        {"unverified wrong check digit still shown", symbol("12345678"), false, false, DECODE_OK, "12345678"},
        {"verified and shown", symbol("12345670"), true, true, DECODE_OK, "12345670"},
        {"verified and hidden leaves an odd count", symbol("12345670"), true, false, DECODE_OK, "1234567"},
        {"verified and hidden, reversed", reversed(symbol("12345670")), true, false, DECODE_OK, "1234567"},
        {"wrong check digit, shown", symbol("12345678"), true, true, DECODE_BAD_CHECK, ""},
        {"wrong check digit, hidden", symbol("12345678"), true, false, DECODE_BAD_CHECK, ""},
        {"one pair: 0 is the check of 0", symbol("00"), true, false, DECODE_OK, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeOptions options;
        options.verifyCheckDigit = c.verify ? 1 : 0;
        options.showCheckDigit = c.showCheck ? 1 : 0;
        options.showStartStop = 1;  // no start/stop characters to show
        Interleaved2of5Decoder decoder;
        decoder.options = &options;
        const Decoded got = decodeWidths(decoder, c.widths);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.text, c.text);
    }
}

TEST(Interleaved2of5Decoder, DataHoldsEveryDigitWhenTheCheckDigitIsHidden) {
    DecodeOptions options;
    options.verifyCheckDigit = 1;
    options.showCheckDigit = 0;
    Interleaved2of5Decoder decoder;
    decoder.options = &options;
    const Decoded got = decodeWidths(decoder, symbol("12345670"));
    ASSERT_EQ(got.status, DECODE_OK);
    EXPECT_EQ(got.data, "12345670");
    EXPECT_EQ(got.text, "1234567");
}

}  // namespace
}  // namespace vantry
