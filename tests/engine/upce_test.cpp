#include "engine/symbologies/upce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantry {
namespace {

using Widths = std::vector<std::uint32_t>;

// Number set A of the digits 0 to 9 as modules, 1 a bar module; set B is the
// mirror image of its complement.
const std::array<std::string, 10> kSetA = {"0001101", "0011001", "0010011", "0111101",
                                           "0100011", "0110001", "0101111", "0111011",
                                           "0110111", "0001011"};

std::string setA(char digit) { return kSetA[static_cast<std::size_t>(digit - '0')]; }

std::string setB(char digit) {
    std::string modules = setA(digit);
    for (char& m : modules) m = m == '1' ? '0' : '1';
    std::reverse(modules.begin(), modules.end());
    return modules;
}

// Run lengths of a UPC-E symbol: start guard, six digits in the number sets
// that `parities` names (A or B), end guard.
Widths upce(std::string_view digits, std::string_view parities, std::uint32_t moduleWidth = 1) {
    std::string modules = "101";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        modules += parities[i] == 'B' ? setB(digits[i]) : setA(digits[i]);
    }
    modules += "010101";
    Widths widths;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        if (i == 0 || modules[i] != modules[i - 1]) widths.push_back(0);
        widths.back() += moduleWidth;
    }
    return widths;
}

Widths reversed(Widths widths) {
    std::reverse(widths.begin(), widths.end());
    return widths;
}

std::uint32_t barsIn(const Widths& run) { return static_cast<std::uint32_t>(run.size() + 1) / 2; }

// An element list of exactly the needed capacity, so that a read past its
// end is caught by the address sanitizer.
struct Line {
    explicit Line(const Widths& widths) {
        list.reserve(static_cast<std::uint32_t>(widths.size()));
        for (const std::uint32_t width : widths) list.pushUnchecked(Element{width, 0, 0});
    }
    ElementList list;
};

std::string dataOf(const SymbologyDecoder& decoder) {
    return {reinterpret_cast<const char*>(decoder.data.bytes()), decoder.data.length()};
}

int decodeRun(SymbologyDecoder& decoder, const Widths& run) {
    const Line line(run);
    return decoder.decode(line.list, barsIn(run));
}

TEST(UpceDecoder, ReportsTheUpceNumberOrItsExpansion) {
    struct Case {
        const char* name;
        Widths run;
        bool toUpca;
        bool showCheck;
        const char* data;
        const char* text;
        std::uint8_t forward;
    };
    const Case cases[] = {
        {"check digit 5 in the parities", upce("123456", "BAABBA"), false, true, "01234565",
         "01234565", 1},
        {"widened to UPC-A", upce("123456", "BAABBA"), true, true, "012345000065",
         "012345000065", 1},
        {"check digit hidden", upce("123456", "BAABBA"), false, false, "01234565", "0123456", 1},
        {"widened, check digit hidden", upce("123456", "BAABBA"), true, false, "012345000065",
         "01234500006", 1},
        {"last digit 0 to 2 moves into the manufacturer number", upce("654321", "BABABA"), true,
         true, "065100004327", "065100004327", 1},
        {"last digit 3 keeps three digits before the zeros", upce("123453", "BBABAA"), true, true,
         "012300000451", "012300000451", 1},
        {"last digit 4 keeps four digits before the zeros", upce("123444", "BAAABB"), true, true,
         "012340000046", "012340000046", 1},
        {"reversed", reversed(upce("123453", "BBABAA", 2)), false, true, "01234531", "01234531",
         0},
        {"reversed, widened", reversed(upce("123444", "BAAABB", 3)), true, true, "012340000046",
         "012340000046", 0},
        // Reversed, its first pair measures 2 modules against the 7-module
        // stretch of end guard and last bar; the end guard then fails that
        // way, and the other direction reads it.
        {"reversed, its last digit ending in a wide bar", reversed(upce("123456", "BAABBA", 2)), false,
         true, "01234565", "01234565", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeOptions options;
        options.upceToUpca = c.toUpca ? 1 : 0;
        options.showCheckDigit = c.showCheck ? 1 : 0;
        UpceDecoder decoder;
        decoder.options = &options;
        ASSERT_EQ(decodeRun(decoder, c.run), DECODE_OK);
        EXPECT_EQ(dataOf(decoder), c.data);
        EXPECT_STREQ(decoder.text.cStr(), c.text);
        EXPECT_EQ(decoder.forward, c.forward);
    }
}

TEST(UpceDecoder, RejectsWhatIsNotANumberSystem0Symbol) {
    struct Edit {
        std::size_t index;
        std::uint32_t width;
    };
    struct Case {
        const char* name;
        Widths run;
        std::vector<Edit> edits;
        int status;
    };
    // 123456 with check digit 5, drawn at 2 samples per module.
    const Widths valid = upce("123456", "BAABBA", 2);
    const Case cases[] = {
        {"parities of another check digit", upce("123456", "BABBAA"), {}, DECODE_BAD_CHECK},
        // The complement of the number system 0 row for 5.
        {"number system 1", upce("123456", "ABBAAB"), {}, DECODE_REVERSED},
        {"no start guard at either end", valid, {{0, 6}, {32, 6}}, DECODE_NO_START_GUARD},
        {"end guard wrong next to the digits", valid, {{27, 5}}, DECODE_NO_END_GUARD},
        {"end guard wrong", valid, {{29, 5}}, DECODE_NO_END_GUARD},
        {"the end guard's outermost pair is not measured", valid, {{32, 9}}, DECODE_OK},
        {"a digit that does not read", valid, {{11, 1}, {12, 2}, {13, 2}, {14, 9}},
         DECODE_BAD_SHAPE},
        {"a UPC-A run", Widths(59, 2), {}, DECODE_BAD_SHAPE},
        {"one element too many", valid, {{33, 2}}, DECODE_BAD_SHAPE},
    };
    DecodeOptions options;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Widths run = c.run;
        for (const Edit& edit : c.edits) {
            if (edit.index >= run.size()) run.resize(edit.index + 1);
            run[edit.index] = edit.width;
        }
        UpceDecoder decoder;
        decoder.options = &options;
        EXPECT_EQ(decodeRun(decoder, run), c.status);
    }
}

// Read backward, the end guard lies at the start of the list; doubling it and
// the digit beside it must not matter, as each is measured against that digit.
TEST(UpceDecoder, MeasuresTheEndGuardAgainstTheDigitBesideIt) {
    Widths run = reversed(upce("123453", "BBABAA", 2));
    for (std::size_t i = 1; i <= 9; ++i) run[i] *= 2;
    const DecodeOptions options;
    UpceDecoder decoder;
    decoder.options = &options;
    ASSERT_EQ(decodeRun(decoder, run), DECODE_OK);
    EXPECT_EQ(dataOf(decoder), "01234531");
    EXPECT_EQ(decoder.forward, 0);
}

TEST(UpceDecoder, DecodeRequiresTheBarCount) {
    const DecodeOptions options;
    UpceDecoder decoder;
    decoder.options = &options;
    EXPECT_EQ(decoder.symbology(), SYM_UPCE);
    const Widths run = upce("123456", "BAABBA");
    const Line line(run);
    EXPECT_EQ(decoder.decode(line.list, barsIn(run) + 1), DECODE_BAD_SHAPE);
    EXPECT_EQ(decoder.decode(line.list, barsIn(run)), DECODE_OK);
}

TEST(UpceDecoder, LocatesASymbolInALine) {
    const Widths symbol = reversed(upce("123453", "BBABAA", 2));
    const Line line([&] {
        Widths widths = {40, 3, 1, 4, 1, 5, 14};
        widths.insert(widths.end(), symbol.begin(), symbol.end());
        widths.push_back(40);
        return widths;
    }());
    const DecodeOptions options;
    UpceDecoder decoder;
    decoder.options = &options;
    std::int32_t first = -1;
    std::int32_t last = -1;
    ASSERT_EQ(decoder.locate(line.list, first, last), DECODE_OK);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(last, 39);
    EXPECT_EQ(dataOf(decoder), "01234531");
    EXPECT_EQ(decoder.forward, 0);
}

// In a line the symbol needs light room: at least 3 modules before its start
// guard and at least its end guard's width after the end guard, unless the
// line ends there. Drawn at 2 samples per module: 6 and 12 samples.
TEST(UpceDecoder, LineSearchNeedsLightRoomAroundTheSymbol) {
    struct Case {
        const char* name;
        bool reversedSymbol;
        std::uint32_t beforeStart;  // 0: the line begins at the start guard
        std::uint32_t afterEnd;     // 0: the line ends at the end guard
        bool found;
    };
    const Case cases[] = {
        {"room on both sides", false, 6, 12, true},
        {"too little before the start guard", false, 5, 12, false},
        {"too little after the end guard", false, 6, 11, false},
        {"the line begins and ends at the symbol", false, 0, 0, true},
        {"reversed, room on both sides", true, 6, 12, true},
        {"reversed, too little after the end guard", true, 6, 11, false},
        {"reversed, too little before the start guard", true, 5, 12, false},
    };
    const Widths symbol = upce("123456", "BAABBA", 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A few narrow elements on each side, then the light elements tested.
        Widths widths = {40, 2, 2, 2, 2, 2};
        widths.push_back(c.reversedSymbol ? c.afterEnd : c.beforeStart);
        if (widths.back() == 0) widths = {0};
        const Widths body = c.reversedSymbol ? reversed(symbol) : symbol;
        widths.insert(widths.end(), body.begin(), body.end());
        const std::uint32_t tail = c.reversedSymbol ? c.beforeStart : c.afterEnd;
        if (tail != 0) widths.insert(widths.end(), {tail, 2, 2, 2, 2, 40});
        const Line line(widths);
        const DecodeOptions options;
        UpceDecoder decoder;
        decoder.options = &options;
        std::int32_t first = -1;
        std::int32_t last = -1;
        const bool found = decoder.locate(line.list, first, last) == DECODE_OK;
        EXPECT_EQ(found, c.found);
        if (found) {
            EXPECT_EQ(dataOf(decoder), "01234565");
        }
    }
}

}  // namespace
}  // namespace vantry
