#include "engine/symbologies/code128.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/symbologies/code128_table.h"

namespace vantry {
namespace {

using Widths = std::vector<std::uint32_t>;
using Values = std::vector<std::uint8_t>;

constexpr std::uint32_t kModule = 3;
constexpr std::uint32_t kQuiet = 10 * kModule;
constexpr std::uint8_t kStartA = 103;
constexpr std::uint8_t kStartB = 104;
constexpr std::uint8_t kStartC = 105;
constexpr std::uint8_t kStop = 106;
constexpr std::uint8_t kReversedStop = 107;

void fillList(ElementList& list, const Widths& widths) {
    list.clear();
    for (const std::uint32_t w : widths) list.push(Element{w, 0, 0});
}

std::uint32_t barCountOf(const Widths& widths) {
    return static_cast<std::uint32_t>((widths.size() + 1) / 2);
}

Widths characterWidths(std::uint8_t value, std::uint32_t module = kModule) {
    std::uint32_t pattern = kCode128Patterns[value];
    Widths widths(kCode128ElementsPerCharacter);
    for (auto it = widths.rbegin(); it != widths.rend(); ++it) {
        *it = pattern % 10 * module;
        pattern /= 10;
    }
    return widths;
}

std::uint8_t checkValue(std::uint8_t start, const Values& data) {
    std::uint32_t sum = start;
    for (std::size_t i = 0; i < data.size(); ++i) sum += static_cast<std::uint32_t>(i + 1) * data[i];
    return static_cast<std::uint8_t>(sum % 103);
}

Widths concat(std::initializer_list<Widths> parts) {
    Widths all;
    for (const Widths& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Start, the given values as they stand (check character included), stop and
// its final bar.
Widths rawSymbol(std::uint8_t start, const Values& values, std::uint32_t module = kModule) {
    Widths widths = characterWidths(start, module);
    for (const std::uint8_t v : values) {
        const Widths c = characterWidths(v, module);
        widths.insert(widths.end(), c.begin(), c.end());
    }
    const Widths stop = characterWidths(kStop, module);
    widths.insert(widths.end(), stop.begin(), stop.end());
    widths.push_back(2 * module);
    return widths;
}

// A valid symbol: the check character is computed and added.
Widths symbol(std::uint8_t start, Values data, std::uint32_t module = kModule) {
    data.push_back(checkValue(start, data));
    return rawSymbol(start, data, module);
}

Widths reversed(Widths widths) {
    std::reverse(widths.begin(), widths.end());
    return widths;
}

// A scan line: light margin, the elements, light margin.
Widths line(const Widths& elements) { return concat({Widths{kQuiet}, elements, Widths{kQuiet}}); }

class Code128Test : public ::testing::Test {
protected:
    void SetUp() override { decoder_.options = &options_; }

    int decode(const Widths& widths) { return decodeWithBarCount(widths, barCountOf(widths)); }
    int decodeWithBarCount(const Widths& widths, std::uint32_t barCount) {
        fillList(list_, widths);
        return decoder_.decode(list_, barCount);
    }
    int locate(const Widths& widths) {
        fillList(list_, widths);
        return decoder_.locate(list_, first_, last_);
    }
    std::string data() const {
        return std::string(reinterpret_cast<const char*>(decoder_.data.bytes()), decoder_.data.length());
    }
    std::string text() const {
        return std::string(reinterpret_cast<const char*>(decoder_.text.bytes()), decoder_.text.length());
    }

    Code128Decoder decoder_;
    DecodeOptions options_;
    ElementList list_;
    std::int32_t first_ = -1;
    std::int32_t last_ = -1;
};

struct MessageCase {
    const char* name;
    std::uint8_t start;
    Values data;
    std::string expectedData;  // decoded characters, then the check character when printable
    std::string textWithoutCheck;
    std::uint8_t gs1 = GS1_NONE;
};

// Code sets, switches, function characters and the check character, each
// through decode of the run and its reversal and through locate on a line.
TEST_F(Code128Test, DecodesMessages) {
    const MessageCase cases[] = {
        {"one data character", kStartB, {33}, "AB", "A"},
        {"code set C pairs", kStartC, {12, 34, 100, 33}, "1234A", "1234A"},
        {"code set C keeps the leading zero", kStartC, {7}, "07)", "07"},
        {"code set A controls", kStartA, {33, 64, 65, 95}, std::string("A\0\x01\x1f", 4) + "/",
         std::string("A\0\x01\x1f", 4)},
        {"code set B lower case and DEL", kStartB, {65, 95}, "a\x7f" "R", "a\x7f"},
        {"SHIFT in code set B reads one value in set A", kStartB, {98, 65}, "\x01" "7", "\x01"},
        {"SHIFT in code set A reads one value in set B", kStartA, {98, 65}, "a6", "a"},
        {"SHIFT lasts one value", kStartA, {98, 65, 65, 33}, "a\x01" "AH", "a\x01" "A"},
        {"A to B", kStartA, {65, 100, 65}, "\x01" "aP", "\x01" "a"},
        {"B to A", kStartB, {65, 101, 65}, "a\x01" "S", "a\x01"},
        {"A to C and back to A", kStartA, {99, 5, 101, 65}, "05\x01" "V", "05\x01"},
        {"C to B", kStartC, {99, 100, 33}, "99A{", "99A"},
        {"FNC4 in B lifts the next character, then B to A", kStartB, {100, 33, 101, 65}, "\xC1\x01" ")",
         "\xC1\x01"},
        {"FNC4 in code set A lifts a control character", kStartA, {101, 73}, "\x89" "I", "\x89"},
        {"two FNC4 lift until the next two, one FNC4 between lowers one",
         kStartB, {100, 100, 36, 36, 100, 36, 100, 100, 66}, "\xC4\xC4" "Db" "c", "\xC4\xC4" "Db"},
        {"three FNC4 are a pair and a single", kStartB, {100, 100, 100, 33, 34}, "A\xC2" "o", "A\xC2"},
        {"FNC4 before SHIFT lifts the shifted character", kStartB, {100, 98, 65}, "\x81" "p", "\x81"},
        {"FNC4 and SHIFT as zint writes a control, a letter and a lower-case one", kStartA,
         {65, 101, 36, 98, 65}, "\x01\xC4" "a^", "\x01\xC4" "a"},
        {"FNC2 and FNC3 yield nothing, FNC1 first marks GS1", kStartB, {102, 33, 96, 97}, "A5", "A",
         GS1_CHECK_IN_DATA},
        {"FNC1 first in code set C", kStartC, {102, 12}, "129", "12", GS1_CHECK_IN_DATA},
        {"FNC1 after a switch at the start", kStartA, {99, 102, 12}, "12>", "12", GS1_CHECK_IN_DATA},
        {"FNC1 after data is a group separator", kStartB, {33, 102, 34}, "A\x1D" "B?", "A\x1D" "B"},
        {"a second leading FNC1 is a separator", kStartB, {102, 102, 33}, "\x1D" "A", "\x1D" "A",
         GS1_MESSAGE_ONLY},
        {"check value 95 shown", kStartB, {33, 82}, "Ar\x7f", "Ar"},
        {"check value 96 never shown", kStartB, {33, 31}, "A?", "A?"},
        {"check value 102 never shown", kStartB, {33, 34}, "AB", "AB"},
        {"only a switch, check above 95", kStartB, {101}, "", ""},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Widths widths = symbol(c.start, c.data);
        for (const std::uint8_t showCheck : {std::uint8_t{1}, std::uint8_t{0}}) {
            options_.showCheckDigit = showCheck;
            const std::string expectedText = showCheck != 0 ? c.expectedData : c.textWithoutCheck;

            ASSERT_EQ(decode(widths), DECODE_OK);
            EXPECT_EQ(data(), c.expectedData);
            EXPECT_EQ(text(), expectedText);
            EXPECT_EQ(decoder_.forward, 1);
            EXPECT_EQ(decoder_.gs1Mark(), c.gs1);

            ASSERT_EQ(decode(reversed(widths)), DECODE_OK);
            EXPECT_EQ(text(), expectedText);
            EXPECT_EQ(decoder_.forward, 0);
            EXPECT_EQ(decoder_.gs1Mark(), c.gs1);

            ASSERT_EQ(locate(line(widths)), DECODE_OK);
            EXPECT_EQ(text(), expectedText);
            EXPECT_EQ(decoder_.forward, 1);
            EXPECT_EQ(decoder_.gs1Mark(), c.gs1);

            ASSERT_EQ(locate(line(reversed(widths))), DECODE_OK);
            EXPECT_EQ(text(), expectedText);
            EXPECT_EQ(decoder_.forward, 0);
            EXPECT_EQ(decoder_.gs1Mark(), c.gs1);
        }
    }
}

// Written out by hand at 2 samples a module: START B, H (40), i (73), the
// check character 84 (t), stop.
TEST_F(Code128Test, DecodesAHandWrittenWidthList) {
    const Widths widths = {4, 2, 2, 4, 2, 8,  4, 6, 2, 2, 2, 6,  2, 8, 4, 2, 2, 4,
                           2, 4, 8, 2, 2, 4,  4, 6, 6, 2, 2, 2, 4};
    ASSERT_EQ(decode(widths), DECODE_OK);
    EXPECT_EQ(data(), "Hit");
}

struct RejectCase {
    const char* name;
    Widths widths;
    std::uint32_t barCount;
    int status;
};

TEST_F(Code128Test, DecodeRejections) {
    const Widths valid = symbol(kStartB, {33});
    // Equal widths read as value 2, never a start: measured, these would give
    // 1001, so 1002 shows the counts were checked first.
    const Widths flat19(19, 3);
    const Widths flat27(27, 3);
    const Widths unreadable = {3, 3, 3, 3, 3, 60};
    Widths badData = valid;
    std::copy(unreadable.begin(), unreadable.end(), badData.begin() + 6);
    const Widths wrongCheck = rawSymbol(kStartB, {33, 35});
    const RejectCase cases[] = {
        {"10 bars", flat19, 10, DECODE_BAD_SHAPE},
        {"14 bars", flat27, 14, DECODE_BAD_SHAPE},
        {"13 bars, 24 elements", Widths(valid.begin(), valid.end() - 1), 13, DECODE_BAD_SHAPE},
        {"13 bars, 26 elements", concat({valid, Widths{3}}), 13, DECODE_BAD_SHAPE},
        {"bar count disagrees with the run", valid, 16, DECODE_BAD_SHAPE},
        // 6 x 715827883 + 1 wraps to 3 in 32 bits.
        {"bar count whose element count wraps", Widths{4, 4, 4}, 2147483650u, DECODE_BAD_SHAPE},
        {"no start at either end", rawSymbol(33, {33, 33}), 13, DECODE_NO_START_STOP},
        {"forward start without stop", concat({Widths(valid.begin(), valid.end() - 7), characterWidths(33),
                                               Widths{6}}),
         13, DECODE_NO_START_STOP},
        {"reversed start without reversed stop",
         reversed(concat({Widths(valid.begin(), valid.end() - 7), characterWidths(33), Widths{6}})), 13,
         DECODE_NO_START_STOP},
        {"unreadable data character", badData, 13, DECODE_BAD_SHAPE},
        {"wrong check character", wrongCheck, 13, DECODE_BAD_CHECK},
        {"zero widths", Widths(25, 0), 13, DECODE_NO_START_STOP},
    };
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeWithBarCount(c.widths, c.barCount), c.status);
    }
}

// Start and stop values between start and stop of a run are data to decode:
// only the check character decides.
TEST_F(Code128Test, DecodeTakesAnyValueAsData) {
    const Widths widths = symbol(kStartB, {33, kReversedStop, kStartA});
    ASSERT_EQ(decode(widths), DECODE_OK);
    EXPECT_EQ(data().substr(0, 1), "A");
    EXPECT_EQ(decode(reversed(widths)), DECODE_OK);
}

// Value 0 (2 1 2 2 2 2) with a modules added to each bar and taken from each
// space: the edge distances stay those of value 0 while the bars drift from
// their 6 modules by 3a / 12 modules.
Widths distortedSpace(std::int32_t a) {
    const std::int32_t m = 12;
    return {static_cast<std::uint32_t>(2 * m + a), static_cast<std::uint32_t>(m - a),
            static_cast<std::uint32_t>(2 * m + a), static_cast<std::uint32_t>(2 * m - a),
            static_cast<std::uint32_t>(2 * m + a), static_cast<std::uint32_t>(2 * m - a)};
}

TEST_F(Code128Test, BarsMustBeWithinOneAndThreeQuarterModules) {
    struct Case {
        const char* name;
        std::int32_t a;
        int status;
    };
    const Case cases[] = {
        {"1.5 modules too wide", 6, DECODE_OK},
        {"1.75 modules too wide", 7, DECODE_BAD_SHAPE},
        {"1.5 modules too narrow", -6, DECODE_OK},
        {"1.75 modules too narrow", -7, DECODE_BAD_SHAPE},
    };
    const std::uint32_t m = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Widths widths = concat({characterWidths(kStartB, m), distortedSpace(c.a),
                                      characterWidths(checkValue(kStartB, {0}), m), characterWidths(kStop, m),
                                      Widths{2 * m}});
        EXPECT_EQ(decode(widths), c.status);
        if (c.status == DECODE_OK) {
            EXPECT_EQ(data(), " !");
        }
    }
}

TEST_F(Code128Test, LocateTakesWidthsNearTheTopOfTheRange) {
    // Six such widths sum to more than 2^32.
    const Widths widths = symbol(kStartB, {33}, 400000000);
    ASSERT_EQ(locate(line(widths)), DECODE_OK);
    EXPECT_EQ(data(), "AB");
}

TEST_F(Code128Test, LocateReportsTheOutermostBars) {
    const Widths widths = symbol(kStartB, {33, 34});
    // Light and dark elements before the symbol; no quiet zone is needed.
    const Widths lead = {5, 3, 4, 9, 2};
    ASSERT_EQ(locate(concat({lead, widths, Widths{2}})), DECODE_OK);
    EXPECT_EQ(first_, 5);
    EXPECT_EQ(last_, 5 + static_cast<std::int32_t>(widths.size()) - 1);
    EXPECT_EQ(decoder_.forward, 1);

    ASSERT_EQ(locate(concat({lead, reversed(widths), Widths{2}})), DECODE_OK);
    EXPECT_EQ(first_, 5);
    EXPECT_EQ(last_, 5 + static_cast<std::int32_t>(widths.size()) - 1);
    EXPECT_EQ(decoder_.forward, 0);
    EXPECT_EQ(data(), "AB");
}

TEST_F(Code128Test, LocateNeedsTheStopsFinalBar) {
    const Widths widths = symbol(kStartB, {33, 34});
    const Widths withoutFinalBar(widths.begin(), widths.end() - 1);
    EXPECT_EQ(locate(concat({Widths{kQuiet}, withoutFinalBar})), DECODE_NOT_FOUND);
    // The final bar as the line's last element is enough.
    ASSERT_EQ(locate(concat({Widths{kQuiet}, widths})), DECODE_OK);
    EXPECT_EQ(last_, static_cast<std::int32_t>(widths.size()));
}

TEST_F(Code128Test, LocateRejectsShortLines) {
    const Widths valid = line(symbol(kStartB, {33}));  // 27 elements
    first_ = 7;
    last_ = 9;
    EXPECT_EQ(locate(Widths(valid.begin(), valid.begin() + 24)), DECODE_BAD_SHAPE);
    EXPECT_EQ(first_, 7);
    EXPECT_EQ(last_, 9);
    EXPECT_EQ(locate(Widths(valid.begin(), valid.begin() + 26)), DECODE_OK);
}

struct LocateCase {
    const char* name;
    Widths line;
    int status;
    std::int32_t first;
    const char* text;
};

TEST_F(Code128Test, LocateAbandonsCandidatesAndGoesOn) {
    options_.showCheckDigit = 0;
    const Widths later = symbol(kStartC, {12, 34});
    const Widths space = {kQuiet};
    const Widths broken = rawSymbol(kStartB, {33, 34, 0});
    // A start whose next character does not read: a bar, then a wide space.
    const Widths startOnly = concat({characterWidths(kStartA), Widths{kModule, kQuiet}});
    // A reversed stop whose characters stop reading at the wide space after
    // it, on element 8; the search must go on at the bar on element 9.
    const Widths reversedStop = reversed(concat({characterWidths(kStop), Widths{2 * kModule}}));
    // START B then value 1 and a stop: 104 mod 103 = 1 would pass as a check
    // character, but a symbol needs a data character before it.
    const Widths noData = rawSymbol(kStartB, {1});
    const std::int32_t afterBroken = 1 + static_cast<std::int32_t>(broken.size()) + 1;
    const LocateCase cases[] = {
        {"wrong check, then a symbol", concat({space, broken, space, later, space}), DECODE_OK, afterBroken,
         "1234"},
        {"start without stop, then a symbol", concat({space, startOnly, later, space}), DECODE_OK, 9, "1234"},
        {"abandoned reversed candidate, then a symbol", concat({space, reversedStop, space, later, space}),
         DECODE_OK, 9, "1234"},
        {"reversed symbol after a broken one",
         concat({space, broken, space, reversed(later), space}), DECODE_OK, afterBroken, "1234"},
        {"no data character", concat({space, Widths{3, kQuiet, 3, kQuiet}, noData, space}), DECODE_NOT_FOUND,
         0, ""},
        // The candidate's second start ends it where it stands, so the symbol
        // that begins there is not tried.
        {"start right after a start", concat({space, characterWidths(kStartB), later, space}),
         DECODE_NOT_FOUND, 0, ""},
        {"stop, start and reversed stop end a forward candidate",
         concat({space, rawSymbol(kStartB, {33, kReversedStop, 0}), space}), DECODE_NOT_FOUND, 0, ""},
    };
    for (const LocateCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(locate(c.line), c.status);
        if (c.status != DECODE_OK) continue;
        EXPECT_EQ(first_, c.first);
        EXPECT_EQ(text(), c.text);
    }
}

// A line ending in a reversed stop with nothing after it: the candidate must
// not read past the line's end.
TEST_F(Code128Test, LocateStopsAtALineEndingInAReversedStop) {
    const Widths filler(18, 3);
    const Widths reversedStopStart = {2 * kModule, kModule, kModule, kModule, 3 * kModule, 3 * kModule};
    EXPECT_EQ(locate(concat({Widths{kQuiet}, filler, reversedStopStart})), DECODE_NOT_FOUND);
    EXPECT_EQ(locate(concat({Widths{kQuiet}, filler, reversedStopStart, Widths{2 * kModule}})),
              DECODE_NOT_FOUND);
}

TEST_F(Code128Test, UnsetOptionsShowTheCheckCharacter) {
    decoder_.options = nullptr;
    ASSERT_EQ(decode(symbol(kStartB, {33})), DECODE_OK);
    EXPECT_EQ(text(), "AB");
    EXPECT_EQ(decoder_.symbology(), SYM_CODE128);
}

// Arbitrary lists, zero and huge widths among them, as runs with fitting and
// wrong bar counts and as lines: answered without reading outside the list
// (run under the address sanitizer) and with one of the decoder's statuses.
// Every fourth list is a real symbol of random characters and module size,
// half of them with one width changed: untouched it reads as written, and
// what reads both ways reads the same both ways.
TEST_F(Code128Test, ArbitraryWidthListsAreAnsweredSafely) {
    std::uint32_t state = 777;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    const std::uint32_t special[] = {0, 1, 2, 3, 5, 0xFFFFFFFFu, 0x80000000u};
    constexpr std::uint8_t kSetBCharacters = 95;  // values 0 to 94 stand for ASCII 32 to 126
    int read = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::uint32_t characters = 4 + next() % 6;
        Widths widths(6 * characters + 1 + (round % 2 == 0 ? 0 : next() % 12));
        for (std::uint32_t& w : widths) w = next() % 5 == 0 ? special[next() % 7] : 1 + next() % 4;
        // Plant start and stop patterns now and then so that candidates get going.
        if (next() % 2 == 0) {
            const Widths start = characterWidths(static_cast<std::uint8_t>(kStartA + next() % 5), 1);
            std::copy(start.begin(), start.end(), widths.begin() + 1 + 2 * (next() % 3));
        }
        std::uint32_t barCount = next() % 3 == 0 ? next() : 3 * characters + 1;
        std::string written;
        bool intact = false;
        if (round % 4 == 3) {
            Values values;
            for (std::uint32_t k = 0; k + 3 < characters; ++k) {
                values.push_back(static_cast<std::uint8_t>(next() % kSetBCharacters));
                written.push_back(static_cast<char>(' ' + values.back()));
            }
            widths = symbol(kStartB, values, 1 + next() % 3);
            barCount = barCountOf(widths);
            intact = next() % 2 == 0;
            if (!intact) widths[next() % widths.size()] = special[next() % 7];
        }
        const int status = decodeWithBarCount(widths, barCount);
        EXPECT_TRUE(status == DECODE_OK || status == DECODE_NO_START_STOP || status == DECODE_BAD_SHAPE ||
                    status == DECODE_BAD_CHECK);
        if (intact) {
            ASSERT_EQ(status, DECODE_OK) << written;
            // The check character follows the data when it is printable.
            EXPECT_EQ(data().substr(0, written.size()), written);
        }
        if (status == DECODE_OK) {
            ++read;
            const std::string forwardData = data();
            EXPECT_FALSE(forwardData.empty());
            // A damaged list may read one way only, but the two ways never disagree.
            if (decodeWithBarCount(reversed(widths), barCount) == DECODE_OK) {
                EXPECT_EQ(data(), forwardData);
            }
        }
        const int found = locate(widths);
        EXPECT_TRUE(found == DECODE_OK || found == DECODE_NOT_FOUND || found == DECODE_BAD_SHAPE);
        if (found == DECODE_OK) {
            EXPECT_GE(first_, 1);
            EXPECT_LT(last_, static_cast<std::int32_t>(widths.size()));
        }
        if (intact) {
            ASSERT_EQ(locate(line(widths)), DECODE_OK) << written;
            EXPECT_EQ(data().substr(0, written.size()), written);
        }
    }
    EXPECT_GT(read, 0) << "the lists must reach the decoding of characters";
}

}  // namespace
}  // namespace vantry
