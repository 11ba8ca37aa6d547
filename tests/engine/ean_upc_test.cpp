/*
 * Draws UPC-A, EAN-13 and EAN-8 symbols as lists of bar and space widths and checks that the
 * decoders read them or refuse them with the expected status. A number becomes a string of modules
 * and then run lengths, which the tests reverse, scale, edit or surround with other bars before
 * Line turns them into an ElementList. The EanUpcDecoder tests hand decode a run meant to be one
 * whole symbol, along with its bar count. The EanUpcLocate tests hand locate a longer line and
 * also compare the element positions it reports.
 */
#include "engine/symbologies/ean_upc.h"

#include "engine/decoder_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantry {
namespace {

using Widths = std::vector<std::uint32_t>;

// Number set A of the digits 0 to 9 as modules, 1 a bar module. Set C (right
// half) is its complement and set B (even parity) the mirror image of set C.
const std::array<std::string, 10> kSetA = {"0001101", "0011001", "0010011", "0111101",
                                           "0100011", "0110001", "0101111", "0111011",
                                           "0110111", "0001011"};

// The digit must be '0' to '9', since it indexes the table unchecked. '0' turns from 0001101 into
// 1110010, so a set C digit begins with a bar and ends with a space.
std::string setC(char digit) {
    std::string modules = kSetA[static_cast<std::size_t>(digit - '0')];
    for (char& m : modules) m = m == '1' ? '0' : '1';
    return modules;
}

// Mirroring puts the space first again, as in set A, so a digit of either set can follow a guard's
// last bar. '0' becomes 0100111, with four bar modules where set A has three: that is the even
// parity.
std::string setB(char digit) {
    std::string modules = setC(digit);
    std::reverse(modules.begin(), modules.end());
    return modules;
}

// Modules of a full-width symbol; `parities` names the set (A or B) of each
// left-half digit.
std::string fullSymbol(std::string_view left, std::string_view parities, std::string_view right) {
    // Needs one parity letter for each left digit; a letter other than B selects set A. Six digits
    // a side give 3 + 42 + 5 + 42 + 3 = 95 modules.
    std::string modules = "101";
    for (std::size_t i = 0; i < left.size(); ++i) {
        modules += parities[i] == 'B' ? setB(left[i]) : kSetA[static_cast<std::size_t>(left[i] - '0')];
    }
    // The middle guard begins and ends light because the left digits end in a bar and the right
    // digits begin with one. No element merges with its neighbour, which gives 3 + 24 + 5 + 24 + 3
    // = 59 elements for six digits a side and 43 for four.
    modules += "01010";
    for (const char digit : right) modules += setC(digit);
    return modules + "101";
}

// Run lengths of a module string that begins with a bar.
Widths widthsOf(const std::string& modules, std::uint32_t moduleWidth) {
    Widths widths;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        // The test for i == 0 must come first: there is no earlier module to compare with, and
        // back() needs an entry. At module width 2, 1110010 gives 6, 4, 2, 2.
        if (i == 0 || modules[i] != modules[i - 1]) widths.push_back(0);
        widths.back() += moduleWidth;
    }
    return widths;
}

// Takes all twelve digits and draws the check digit as given, without computing it, so a test can
// also draw a wrong one.
Widths upca(std::string_view number, std::uint32_t moduleWidth = 1) {
    return widthsOf(fullSymbol(number.substr(0, 6), "AAAAAA", number.substr(6)), moduleWidth);
}

// The first of the thirteen digits has no bars of its own; only the parities carry it, and the
// caller must pass those that belong to it, such as AABABB for 1. Nothing here compares the two,
// which lets a test draw parities that fit no leading digit.
Widths ean13(std::string_view number, std::string_view parities, std::uint32_t moduleWidth = 1) {
    return widthsOf(fullSymbol(number.substr(1, 6), parities, number.substr(7)), moduleWidth);
}

// Four digits a side, the left ones all in set A, make 43 elements where the other two symbols
// have 59.
Widths ean8(std::string_view number, std::uint32_t moduleWidth = 1) {
    return widthsOf(fullSymbol(number.substr(0, 4), "AAAA", number.substr(4)), moduleWidth);
}

Widths reversed(Widths widths) {
    std::reverse(widths.begin(), widths.end());
    return widths;
}

// Joins the parts without merging elements, so the caller keeps light and dark alternating. A part
// with an even number of elements leaves the next part on the colour it would have had; an odd one
// shifts it by one place.
Widths concat(std::initializer_list<Widths> parts) {
    Widths all;
    for (const Widths& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Counts the bars of a run that begins with one: 59 elements give 30 bars and 43 give 22. A run of
// 60 also gives 30, so an extra space at the end does not show in this count.
std::uint32_t barsIn(const Widths& run) { return static_cast<std::uint32_t>(run.size() + 1) / 2; }

// An element list of exactly the needed capacity, so that a read past its
// end is caught by the address sanitizer.
struct Line {
    // The reserve has to come first, as pushUnchecked relies on the room being there. The
    // coordinates stay 0 because the tests compare element indexes, not places in an image.
    explicit Line(const Widths& widths) {
        list.reserve(static_cast<std::uint32_t>(widths.size()));
        for (const std::uint32_t width : widths) list.pushUnchecked(Element{width, 0, 0});
    }
    ElementList list;
};

enum class Kind { Upca, Ean13, Ean8 };

std::unique_ptr<UpcaDecoder> makeDecoder(Kind kind, const DecodeOptions* options) {
    std::unique_ptr<UpcaDecoder> decoder;
    switch (kind) {
        case Kind::Upca: decoder = std::make_unique<UpcaDecoder>(); break;
        case Kind::Ean13: decoder = std::make_unique<Ean13Decoder>(); break;
        case Kind::Ean8: decoder = std::make_unique<Ean8Decoder>(); break;
    }
    // Only the pointer is stored, so the caller's options must outlive the decoder.
    decoder->options = options;
    return decoder;
}

std::string dataOf(const SymbologyDecoder& decoder) {
    return {reinterpret_cast<const char*>(decoder.data.bytes()), decoder.data.length()};
}

// The element list ends with this call, so callers look only at what the decoder itself holds
// afterwards: data, text and forward.
int decodeRun(SymbologyDecoder& decoder, const Widths& run) {
    const Line line(run);
    return decoder.decode(line.list, barsIn(run));
}

// The UPC-A check digit of eleven digits, appended.
std::string withUpcaCheck(std::string digits) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const std::uint32_t digit = static_cast<std::uint32_t>(digits[i] - '0');
        sum += i % 2 == 0 ? 3 * digit : digit;
    }
    // For 01234567890 the even indexes add 3 * 20 and the odd ones 25, together 85, so the check
    // digit is 5. The outer % 10 is for sums that are multiples of ten, where 10 - 0 would
    // otherwise give the character after '9'.
    return digits + static_cast<char>('0' + (10 - sum % 10) % 10);
}

TEST(EanUpcDecoder, SymbologyBits) {
    EXPECT_EQ(UpcaDecoder().symbology(), SYM_UPCA);
    EXPECT_EQ(Ean13Decoder().symbology(), SYM_EAN13);
    EXPECT_EQ(Ean8Decoder().symbology(), SYM_EAN8);
}

TEST(EanUpcDecoder, DecodesSymbolsInBothDirections) {
    struct Case {
        const char* name;
        Kind kind;
        Widths run;
        const char* data;
        std::uint8_t forward;
    };
    // A reversed run must give the same digits as the forward one, and only the forward flag tells
    // them apart. The module widths differ between cases so that no result depends on a width of
    // 1.
    const Case cases[] = {
        {"UPC-A", Kind::Upca, upca("012345678905"), "012345678905", 1},
        {"UPC-A reversed", Kind::Upca, reversed(upca("012345678905", 2)), "012345678905", 0},
        {"EAN-13", Kind::Ean13, ean13("1234567890128", "AABABB"), "1234567890128", 1},
        {"EAN-13 reversed", Kind::Ean13, reversed(ean13("1234567890128", "AABABB", 3)),
         "1234567890128", 0},
        {"EAN-13 reads an all-odd left half with leading 0", Kind::Ean13, upca("012345678905"),
         "0012345678905", 1},
        {"EAN-13 with leading 9", Kind::Ean13, ean13("9780201379624", "ABBABA"), "9780201379624",
         1},
        {"EAN-8", Kind::Ean8, ean8("12345670"), "12345670", 1},
        {"EAN-8 reversed", Kind::Ean8, reversed(ean8("12345670", 2)), "12345670", 0},
    };
    const DecodeOptions options;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoder = makeDecoder(c.kind, &options);
        ASSERT_EQ(decodeRun(*decoder, c.run), DECODE_OK);
        EXPECT_EQ(dataOf(*decoder), c.data);
        EXPECT_STREQ(decoder->text.cStr(), c.data);
        EXPECT_EQ(decoder->forward, c.forward);
    }
}

TEST(EanUpcDecoder, RejectsWhatIsNotExactlyItsSymbol) {
    struct Case {
        const char* name;
        Kind kind;
        Widths run;
        int status;
    };
    // The status matters as much as the refusal. Both 59-element symbols pass the size test, so
    // UPC-A has to tell an EAN-13 symbol by its parities, while the EAN-8 runs already fail on
    // size. The last case has 60 elements but still counts 30 bars, so the bar count cannot be
    // what rejects it.
    const Case cases[] = {
        {"EAN-8 with a wrong check digit", Kind::Ean8, ean8("12345671"), DECODE_BAD_CHECK},
        {"UPC-A with a wrong check digit", Kind::Upca, upca("012345678906"), DECODE_BAD_CHECK},
        {"EAN-13 with a wrong check digit", Kind::Ean13, ean13("1234567890127", "AABABB"),
         DECODE_BAD_CHECK},
        // The first even digit of 1 2 3 4 5 6 7 ... is the third.
        {"UPC-A given an EAN-13 symbol", Kind::Upca, ean13("1234567890128", "AABABB"),
         DECODE_BAD_SHAPE},
        // B A A A A A is what a reversed UPC-A shows, so both directions are tried.
        {"UPC-A given parities B A A A A A", Kind::Upca, ean13("1234567890128", "BAAAAA"),
         DECODE_REVERSED},
        {"EAN-13 given parities B A A A A A", Kind::Ean13, ean13("1234567890128", "BAAAAA"),
         DECODE_REVERSED},
        {"UPC-A given an EAN-8 run", Kind::Upca, ean8("12345670"), DECODE_BAD_SHAPE},
        {"EAN-13 given an EAN-8 run", Kind::Ean13, ean8("12345670"), DECODE_BAD_SHAPE},
        {"EAN-8 given a UPC-A run", Kind::Ean8, upca("012345678905"), DECODE_BAD_SHAPE},
        {"UPC-A with one element too many", Kind::Upca, concat({upca("012345678905"), {1}}),
         DECODE_BAD_SHAPE},
    };
    const DecodeOptions options;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoder = makeDecoder(c.kind, &options);
        EXPECT_EQ(decodeRun(*decoder, c.run), c.status);
    }
}

TEST(EanUpcDecoder, DecodeRequiresTheBarCount) {
    const DecodeOptions options;
    UpcaDecoder decoder;
    decoder.options = &options;
    const Widths run = upca("012345678905");
    // One decoder and one list serve both calls: 29 bars are refused for a 59-element run, and
    // that failure must not spoil the next call with 30.
    const Line line(run);
    EXPECT_EQ(decoder.decode(line.list, barsIn(run) - 1), DECODE_BAD_SHAPE);
    EXPECT_EQ(decoder.decode(line.list, barsIn(run)), DECODE_OK);
}

// A digit's widths, space first, placed into a UPC-A symbol drawn at 2 samples
// per module. The widths total 14 or 28: each digit is measured against its own
// width, whatever the module size of its neighbours.
TEST(EanUpcDecoder, MeasuresDigitsByEdgeSumsAndBarWidths) {
    struct Case {
        const char* name;
        std::size_t index;                 // 1: a set A digit, 7: a set B digit
        std::array<std::uint32_t, 4> widths;
        char digit;                        // 0: the digit does not read
    };
    // Two edge sums decide: second plus third width, and third plus fourth, in modules of a
    // seventh of the digit's total. {7, 4, 1, 2} totals 14, so a module is 2 samples and the sums
    // 5 and 3 are 2.5 and 1.5 modules, read as 3 and 2. The digits 1 and 7, and 2 and 8, share
    // their sums and are told apart by their two bars together. {3, 5, 3, 3} has 8 samples of bar,
    // 4 modules, and reads 1; {6, 10, 5, 7} has 17 of 28, 4.25 modules, and reads 7.
    const Case cases[] = {
        {"sums of exactly 1.5 and 2.5 modules count as 2 and 3", 1, {7, 4, 1, 2}, '0'},
        {"a sum just under 1.5 modules does not classify", 1, {14, 9, 2, 3}, 0},
        {"a sum just under 5.5 modules is 5", 1, {3, 4, 4, 17}, '6'},
        {"a sum of 5.5 modules does not classify", 1, {2, 4, 4, 18}, 0},
        {"set A (3, 4) with bars of 4 modules is 1", 1, {3, 5, 3, 3}, '1'},
        {"set A (3, 4) with bars of 4.25 modules is 7", 1, {6, 10, 5, 7}, '7'},
        {"set A (4, 3) with bars of 4 modules is 2", 1, {3, 3, 3, 5}, '2'},
        {"set A (4, 3) with bars of 4.25 modules is 8", 1, {6, 7, 5, 10}, '8'},
        {"set B (4, 4) with bars of 3 modules is 7", 7, {3, 3, 5, 3}, '7'},
        {"set B (4, 4) with bars of 3.25 modules is 1", 7, {6, 6, 9, 7}, '1'},
        {"set B (3, 3) with bars of 3 modules is 8", 7, {5, 3, 3, 3}, '8'},
        {"set B (3, 3) with bars of 3.25 modules is 2", 7, {10, 6, 5, 7}, '2'},
    };
    const DecodeOptions options;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string digits = "01234567890";
        // The marker is the value 0, not the character '0', which is a digit the first case
        // expects to read.
        if (c.digit != 0) digits[c.index] = c.digit;
        // The check digit is worked out after the replacement, so that a correctly measured digit
        // is not then refused with DECODE_BAD_CHECK.
        const std::string number = withUpcaCheck(digits);
        Widths run = upca(number, 2);
        // Right-half digits lie bar first: their space-first widths mirrored.
        const std::size_t start = c.index < 6 ? 3 + 4 * c.index : 8 + 4 * c.index;
        // Index 1 fills elements 7 to 10. Index 7 fills 36 to 39, where {3, 3, 5, 3} is stored as
        // 3, 5, 3, 3.
        for (std::size_t j = 0; j < 4; ++j) {
            run[start + j] = c.index < 6 ? c.widths[j] : c.widths[3 - j];
        }
        UpcaDecoder decoder;
        decoder.options = &options;
        if (c.digit == 0) {
            EXPECT_EQ(decodeRun(decoder, run), DECODE_BAD_SHAPE);
        } else {
            ASSERT_EQ(decodeRun(decoder, run), DECODE_OK);
            EXPECT_EQ(dataOf(decoder), number);
        }
    }
}

// Edits of single widths of a UPC-A symbol drawn at 2 samples per module.
TEST(EanUpcDecoder, ChecksEachGuardPairAgainstItsNeighbourDigit) {
    struct Edit {
        std::size_t index;
        std::uint32_t width;
    };
    struct Case {
        const char* name;
        std::vector<Edit> edits;
        int status;
    };
    // Elements 0 to 2 are the start guard, 27 to 31 the middle and 56 to 58 the end. With modules
    // of 2 samples, a pair of 1 + 2 is 1.5 modules and passes, while 2 + 3 is 2.5 and fails. The
    // pair 0xFFFFFFFF + 5 would wrap to 4 in 32 bits, exactly the 2 modules of a real guard, so
    // the sum has to be taken in a wider type.
    const Case cases[] = {
        {"a start pair of 1.5 modules is a guard", {{1, 1}, {2, 2}}, DECODE_OK},
        {"a start pair of 2.5 modules is not", {{1, 2}, {2, 3}}, DECODE_NO_START_GUARD},
        {"an end pair of 2.5 modules is not", {{56, 3}}, DECODE_NO_END_GUARD},
        {"a middle pair of 2.5 modules is not", {{29, 3}}, DECODE_NO_MIDDLE_GUARD},
        {"the last middle pair is measured too", {{31, 3}}, DECODE_NO_MIDDLE_GUARD},
        {"a start pair whose sum passes 2^32 is not a guard", {{1, 0xFFFFFFFFu}, {2, 5}},
         DECODE_NO_START_GUARD},
        {"the outermost bars are not measured", {{0, 9}, {58, 9}}, DECODE_OK},
    };
    const DecodeOptions options;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Widths run = upca("012345678905", 2);
        for (const Edit& edit : c.edits) run[edit.index] = edit.width;
        UpcaDecoder decoder;
        decoder.options = &options;
        EXPECT_EQ(decodeRun(decoder, run), c.status);
    }
}

// Ink spread (bars one sample wider, spaces one narrower) keeps the edge sums;
// scaling keeps every ratio. The largest factor brings widths near 2^32, where
// sums of a digit's widths no longer fit 32 bits.
TEST(EanUpcDecoder, WholeNumberScalingLeavesTheResultUnchanged) {
    Widths spread = reversed(ean13("1234567890128", "AABABB", 3));
    // Even indexes are bars, also after the reversal, because the run has an odd number of
    // elements. Two bars of a digit gain 2 samples together, 0.67 of a 3-sample module, which
    // stays short of the one-module distance to the limit that separates 1 from 7 or 2 from 8.
    for (std::size_t i = 0; i < spread.size(); ++i) spread[i] = i % 2 == 0 ? spread[i] + 1 : spread[i] - 1;
    const DecodeOptions options;
    // The widest bar is 4 * 3 + 1 = 13 samples, and 13 * 300000000 = 3.9e9 still fits 32 bits. A
    // digit's 21 samples become 6.3e9 and do not.
    for (const std::uint32_t factor : {1u, 2u, 7u, 1000u, 300000000u}) {
        SCOPED_TRACE(factor);
        Widths run = spread;
        for (std::uint32_t& width : run) width *= factor;
        Ean13Decoder decoder;
        decoder.options = &options;
        ASSERT_EQ(decodeRun(decoder, run), DECODE_OK);
        EXPECT_EQ(dataOf(decoder), "1234567890128");
        EXPECT_EQ(decoder.forward, 0);
    }
}

TEST(EanUpcDecoder, HidesTheCheckDigitWhenAsked) {
    struct Case {
        Kind kind;
        Widths run;
        const char* data;
        const char* text;
    };
    // Only text loses the check digit; data keeps the full number. The reversed EAN-8 run shows
    // that the digit dropped is the last in reading order, not the last on the line.
    const Case cases[] = {
        {Kind::Upca, upca("012345678905"), "012345678905", "01234567890"},
        {Kind::Ean13, ean13("1234567890128", "AABABB"), "1234567890128", "123456789012"},
        {Kind::Ean8, reversed(ean8("12345670")), "12345670", "1234567"},
    };
    DecodeOptions options;
    options.showCheckDigit = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const auto decoder = makeDecoder(c.kind, &options);
        ASSERT_EQ(decodeRun(*decoder, c.run), DECODE_OK);
        EXPECT_EQ(dataOf(*decoder), c.data);
        EXPECT_STREQ(decoder->text.cStr(), c.text);
    }
}

TEST(EanUpcDecoder, WithoutOptionsShowsTheCheckDigit) {
    // The options are deliberately left unset here, so the decoder has to fall back on showing the
    // check digit.
    UpcaDecoder decoder;
    ASSERT_EQ(decodeRun(decoder, upca("012345678905")), DECODE_OK);
    EXPECT_STREQ(decoder.text.cStr(), "012345678905");
}

// Stands before a symbol as the light element at index 0, which puts the symbol's first bar at an
// odd index.
constexpr std::uint32_t kMargin = 40;

TEST(EanUpcLocate, NeedsMoreElementsThanOneSymbol) {
    const DecodeOptions options;
    UpcaDecoder decoder;
    decoder.options = &options;
    const Widths symbol = upca("012345678905");
    // Fills data first, so that the empty data after the failed locate proves that it was cleared
    // and not merely never set.
    ASSERT_EQ(decodeRun(decoder, symbol), DECODE_OK);

    // N elements: a margin and the symbol without its last bar.
    const Line shortLine(concat({{kMargin}, Widths(symbol.begin(), symbol.end() - 1)}));
    std::int32_t first = -1;
    std::int32_t last = -1;
    EXPECT_EQ(decoder.locate(shortLine.list, first, last), DECODE_NOT_FOUND);
    EXPECT_EQ(decoder.data.length(), 0u);
    EXPECT_EQ(first, -1);

    // N + 1 elements: the one window at position 1.
    const Line exactLine(concat({{kMargin}, symbol}));
    ASSERT_EQ(decoder.locate(exactLine.list, first, last), DECODE_OK);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 59);
    EXPECT_EQ(dataOf(decoder), "012345678905");

    // N + 1 elements with the symbol one place early: position 1 fails.
    const Line earlyLine(concat({symbol, {kMargin}}));
    // The only 59-element window runs from 1 to 59 and so misses the symbol's first bar at 0.
    EXPECT_NE(decoder.locate(earlyLine.list, first, last), DECODE_OK);

    // Windows begin only at odd positions, where a line has its bars.
    const Line evenLine(concat({{kMargin, 3}, symbol, {kMargin}}));
    // The symbol begins at 2 in a line of 62 elements, so the starts tried are 1 and 3, one place
    // off on either side.
    EXPECT_NE(decoder.locate(evenLine.list, first, last), DECODE_OK);
}

TEST(EanUpcLocate, FindsASymbolAmongOtherBars) {
    // Six elements, an even number, so the symbol after the margin and the noise begins at 1 + 6 =
    // 7, still on a bar.
    const Widths noise = {3, 1, 4, 1, 5, 9};
    const DecodeOptions options;
    struct Case {
        Kind kind;
        Widths symbol;
        const char* data;
        std::uint8_t forward;
    };
    const Case cases[] = {
        {Kind::Upca, upca("012345678905", 2), "012345678905", 1},
        {Kind::Ean13, reversed(ean13("1234567890128", "AABABB", 2)), "1234567890128", 0},
        {Kind::Ean8, ean8("12345670", 3), "12345670", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const Line line(concat({{kMargin}, noise, c.symbol, noise, {kMargin}}));
        const auto decoder = makeDecoder(c.kind, &options);
        std::int32_t first = -1;
        std::int32_t last = -1;
        ASSERT_EQ(decoder->locate(line.list, first, last), DECODE_OK);
        EXPECT_EQ(first, 7);
        // The position is inclusive: 7 + 59 - 1 = 65 for the longer symbols and 7 + 43 - 1 = 49
        // for EAN-8.
        EXPECT_EQ(last, static_cast<std::int32_t>(7 + c.symbol.size() - 1));
        EXPECT_EQ(dataOf(*decoder), c.data);
        EXPECT_EQ(decoder->forward, c.forward);
    }
}

// Within a DecoderSet's LineSearch the line searches share the line's sums,
// and EAN-13 tries only the starts UPC-A listed; every decoder must answer as
// it does alone: status, place, data and direction.
TEST(EanUpcLocate, SharedLineSearchAnswersAsEachDecoderAlone) {
    const Widths noise = {3, 1, 4, 1, 5, 9, 2, 6};
    // The noise after the EAN-8 symbol brings that line to 93 elements, so the 59-element searches
    // have windows to try there too. The last line holds noise only and compares the answers when
    // there is nothing to find.
    const Widths lines[] = {
        concat({{kMargin}, noise, ean13("1234567890128", "AABABB", 2), noise, {kMargin}}),
        concat({{kMargin}, noise, reversed(ean13("9780201379624", "ABBABA", 3)), {kMargin}}),
        concat({{kMargin}, upca("012345678905", 2), noise, ean13("1234567890128", "AABABB"), {kMargin}}),
        concat({{kMargin}, noise, ean8("12345670", 2), noise, noise, noise, noise, noise, {kMargin}}),
        concat({{kMargin}, noise, noise, noise, noise, noise, noise, noise, noise, {kMargin}}),
    };
    DecodeOptions options;
    options.symbologyMask = SYM_ALL;
    for (const Widths& widths : lines) {
        const Line line(widths);
        DecoderSet set;
        set.setOptions(&options);
        DecoderSet alone;
        alone.setOptions(&options);
        // The search object must stay alive through the loop below, since it is what makes the
        // decoders of set share their work. The second set gets none and serves as the reference.
        const DecoderSet::LineSearch search(set, line.list);
        const auto shared = set.lineSearchers();
        const auto single = alone.lineSearchers();
        // Both sets have the same options, so index d names the same kind of decoder in each. The
        // calls keep the order of lineSearchers because EAN-13 depends on what UPC-A found on the
        // line.
        for (std::size_t d = 0; d < shared.size(); ++d) {
            SCOPED_TRACE(d);
            std::int32_t first = -1, last = -1, aloneFirst = -1, aloneLast = -1;
            // The decoders outside a search measure the line themselves.
            const int aloneStatus = single[d]->locate(line.list, aloneFirst, aloneLast);
            ASSERT_EQ(shared[d]->locate(line.list, first, last), aloneStatus);
            EXPECT_EQ(first, aloneFirst);
            EXPECT_EQ(last, aloneLast);
            EXPECT_EQ(dataOf(*shared[d]), dataOf(*single[d]));
            EXPECT_EQ(shared[d]->forward, single[d]->forward);
        }
    }
}

TEST(EanUpcLocate, RejectsDegenerateWidths) {
    const DecodeOptions options;
    for (const std::uint32_t width : {0u, 1u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(width);
        // With equal widths a digit's four elements make 7 modules, so a guard pair measures 3.5
        // modules and never the 2 it needs. Width 0 leaves no module to divide by, and the largest
        // width makes a sum of two already pass 32 bits.
        const Line line(Widths(200, width));
        for (const Kind kind : {Kind::Upca, Kind::Ean13, Kind::Ean8}) {
            const auto decoder = makeDecoder(kind, &options);
            std::int32_t first = 0;
            std::int32_t last = 0;
            EXPECT_NE(decoder->locate(line.list, first, last), DECODE_OK);
        }
    }
}

}  // namespace
}  // namespace vantry
