/*
 * Builds lists of bar and space widths for Code 39 symbols and checks what Code39Decoder makes of
 * them. The helpers turn characters into widths through the engine's pattern table, and then join,
 * reverse or spoil the lists. The fixture copies a list and a set of flags into its own run and
 * options, calls the decoder, and reads the bytes back from the decoder's data and text buffers.
 * Those buffers belong to the decoder, so a result must be read before the next decode. The tests
 * cover accepted symbols, Full ASCII pairs, refusals, the wide/narrow border, absent options and
 * generated lists.
 */
#include "engine/symbologies/code39.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/symbologies/code39_table.h"

namespace vantry {
namespace {

using Widths = std::vector<std::uint32_t>;

// The ratio of 2.5 keeps the two widths clear of the border: a character with three wide elements
// sums to 3 x 5 + 6 x 2 = 27, and 10/77 of that is about 3.5, between 2 and 5.
constexpr std::uint32_t kNarrow = 2;
constexpr std::uint32_t kWide = 5;

// Clears the list first, because the fixture reuses one list for many decodes in a test.
void fillList(ElementList& list, const Widths& widths) {
    list.clear();
    for (const std::uint32_t w : widths) list.push(Element{w, 0, 0});
}

// A run begins and ends with a bar, so its length is odd and bars outnumber spaces by one: the 29
// elements of "*A*" give (29 + 1) / 2 = 15.
std::uint32_t barCountOf(const Widths& widths) {
    return static_cast<std::uint32_t>((widths.size() + 1) / 2);
}

// The nine widths of one character, from its table pattern.
Widths characterWidths(char c, std::uint32_t narrow = kNarrow, std::uint32_t wide = kWide) {
    const auto row = std::find_if(kCode39Table.begin(), kCode39Table.end(),
                                  [c](const Code39Row& r) { return r.character == c; });
    EXPECT_NE(row, kCode39Table.end()) << "no pattern for " << c;
    Widths widths;
    // The highest flag bit is the first element, so the bits are walked downwards. Testing before
    // the decrement ends the loop at 0 without wrapping the unsigned counter.
    for (std::uint32_t j = kCode39ElementsPerCharacter; j-- > 0;) {
        widths.push_back(((row->wideFlags >> j) & 1u) != 0 ? wide : narrow);
    }
    return widths;
}

// A run of characters (asterisks included) separated by narrow gaps.
Widths symbolWidths(std::string_view characters) {
    Widths widths;
    for (const char c : characters) {
        // The gap goes in before each character but the first, so n characters give 10n - 1
        // elements and the run still ends in a bar.
        if (!widths.empty()) widths.push_back(kNarrow);
        const Widths character = characterWidths(c);
        widths.insert(widths.end(), character.begin(), character.end());
    }
    return widths;
}

// Takes the list by value, so the caller's widths stay in their order and can be decoded both
// ways.
Widths reversed(Widths widths) {
    std::reverse(widths.begin(), widths.end());
    return widths;
}

// Adds no gaps of its own: callers pass the narrow space between characters as a part, or the bars
// and spaces would fall out of step.
Widths concat(std::initializer_list<Widths> parts) {
    Widths all;
    for (const Widths& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A case names only the flags it changes. The defaults leave verification off, show the check
// character and hide the start and stop.
struct Flags {
    std::uint8_t verify = 0;
    std::uint8_t showCheck = 1;
    std::uint8_t showStartStop = 0;
    std::uint8_t extended = 0;
};

class Code39Test : public ::testing::Test {
protected:
    int decode(const Widths& widths, Flags flags = {}) {
        return decodeWithBarCount(widths, barCountOf(widths), flags);
    }
    // Takes the bar count apart from the widths so that a test can pass one that contradicts the
    // run. Each of the four options is written on every call, so nothing carries over from an
    // earlier case.
    int decodeWithBarCount(const Widths& widths, std::uint32_t barCount, Flags flags = {}) {
        options_.verifyCheckDigit = flags.verify;
        options_.showCheckDigit = flags.showCheck;
        options_.showStartStop = flags.showStartStop;
        options_.code39Extended = flags.extended;
        decoder_.options = &options_;
        fillList(run_, widths);
        return decoder_.decode(run_, barCount);
    }
    // Built from pointer and length, not as a C string, so a decoded NUL byte is kept.
    std::string data() const {
        return std::string(reinterpret_cast<const char*>(decoder_.data.bytes()), decoder_.data.length());
    }
    std::string text() const {
        return std::string(reinterpret_cast<const char*>(decoder_.text.bytes()), decoder_.text.length());
    }

    Code39Decoder decoder_;
    DecodeOptions options_;
    ElementList run_;
};

// The data field holds every character between start and stop, the check character included, while
// the text field follows the display flags. The forward field is 0 when the run was read from its
// far end.
struct DecodeCase {
    const char* name;
    Widths widths;
    Flags flags;
    const char* data;
    const char* text;
    std::uint8_t forward;
};

// The check character is the sum of the character values modulo 43: CODE39 gives 12 + 24 + 13 + 14
// + 3 + 9 = 75, which leaves 32, the value of W. With no data before it the sum is 0, so a lone
// "0" verifies and hiding it leaves an empty text.
TEST_F(Code39Test, DecodesSymbolsAndFormsText) {
    const Flags plain{};
    const Flags verify{.verify = 1};
    const Flags verifyHidden{.verify = 1, .showCheck = 0};
    const Flags framedHidden{.verify = 1, .showCheck = 0, .showStartStop = 1};
    const Flags hiddenWithoutVerify{.showCheck = 0};
    const DecodeCase cases[] = {
        {"one data character", symbolWidths("*A*"), plain, "A", "A", 1},
        {"reversed elements", reversed(symbolWidths("*CODE39*")), plain, "CODE39", "CODE39", 0},
        {"all data characters", symbolWidths("*0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*"), plain,
         "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%",
         1},
        {"check shown", symbolWidths("*CODE39W*"), verify, "CODE39W", "CODE39W", 1},
        {"check hidden", symbolWidths("*CODE39W*"), verifyHidden, "CODE39W", "CODE39", 1},
        {"check hidden, reversed", reversed(symbolWidths("*CODE39W*")), verifyHidden, "CODE39W",
         "CODE39", 0},
        {"hiding needs verification", symbolWidths("*CODE39X*"), hiddenWithoutVerify, "CODE39X",
         "CODE39X", 1},
        {"single check character 0", symbolWidths("*0*"), verifyHidden, "0", "", 1},
        {"single check character framed", symbolWidths("*0*"), framedHidden, "0", "**", 1},
        {"start and stop shown", symbolWidths("*ABC*"), Flags{.showStartStop = 1}, "ABC", "*ABC*", 1},
        {"framed with check hidden", symbolWidths("*CODE39W*"), framedHidden, "CODE39W", "*CODE39*",
         1},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(decode(c.widths, c.flags), DECODE_OK);
        EXPECT_EQ(data(), c.data);
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(decoder_.forward, c.forward);
    }
}

// The expected values are std::string because one of them is a single NUL, which a C string would
// read as empty.
struct FullAsciiCase {
    const char* name;
    const char* symbol;
    Flags flags;
    std::string data;
    std::string text;
};

// A shift followed by a letter becomes one byte in both data and text; combinations without a
// conversion stay as written. In the check case, + is 41 and A is 10, so 51 modulo 43 gives the 8,
// found on the characters as printed and not on the converted "a".
TEST_F(Code39Test, FullAsciiConversion) {
    const Flags extended{.extended = 1};
    const FullAsciiCase cases[] = {
        {"lower case", "*+A+B*", extended, "ab", "ab"},
        {"carriage return", "*$M*", extended, "\r", "\r"},
        {"NUL", "*%U*", extended, std::string(1, '\0'), std::string(1, '\0')},
        {"reserved pair stays", "*/M*", extended, "/M", "/M"},
        {"lone %T stays", "*%T*", extended, "%T", "%T"},
        {"DEL sequence", "*%T%X%Y%Z*", extended, "\x7f", "\x7f"},
        {"DEL sequence amid data", "*A%T%X%Y%ZB*", extended, "A\x7f" "B", "A\x7f" "B"},
        {"trailing shift stays", "*AB$*", extended, "AB$", "AB$"},
        {"letters after shift are not pairs", "*A+*", extended, "A+", "A+"},
        {"punctuation and capitals", "*/A/Z%V%W%S*", extended, "!:@`~", "!:@`~"},
        {"shifts kept when off", "*+A$M*", Flags{}, "+A$M", "+A$M"},
        // The check character (8 here) takes part in the conversion as the last byte.
        {"check character converted too", "*+A8*", Flags{.verify = 1, .showCheck = 0, .extended = 1},
         "a8", "a"},
    };
    for (const FullAsciiCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(decode(symbolWidths(c.symbol), c.flags), DECODE_OK);
        EXPECT_EQ(data(), c.data);
        EXPECT_EQ(text(), c.text);
    }
}

struct RejectCase {
    const char* name;
    Widths widths;
    std::uint32_t barCount;
    Flags flags;
    int status;
};

TEST_F(Code39Test, Rejections) {
    // Equal widths are all narrow: measured, these would fail the start test
    // with 1001, so 1002 shows the counts were checked first.
    const Widths flat19(19, 3);
    const Widths flat31(31, 3);
    const Widths flat37(37, 3);
    const Widths flat39(39, 3);
    const Widths flat41(41, 3);
    const Flags verify{.verify = 1};
    // A count of 5n bars needs 10n - 1 elements, so 20 bars go with 39 and neither 37 nor 41. The
    // 10 bars and 19 elements agree with each other but hold only two characters, leaving none for
    // data, and 16 is no multiple of five.
    const RejectCase cases[] = {
        {"10 bars", flat19, 10, {}, DECODE_BAD_SHAPE},
        {"16 bars", flat31, 16, {}, DECODE_BAD_SHAPE},
        {"20 bars, 37 elements", flat37, 20, {}, DECODE_BAD_SHAPE},
        {"20 bars, 41 elements", flat41, 20, {}, DECODE_BAD_SHAPE},
        {"20 bars, 39 elements are measured", flat39, 20, {}, DECODE_NO_START_STOP},
        {"bar count disagrees with the run", symbolWidths("*A*"), 20, {}, DECODE_BAD_SHAPE},
        // 10 x 429496730 - 1 wraps to 3 in 32 bits.
        {"bar count whose element count wraps", Widths{4, 4, 4}, 2147483650u, {}, DECODE_BAD_SHAPE},
        {"no start", symbolWidths("AAA"), 15, {}, DECODE_NO_START_STOP},
        {"no stop", symbolWidths("*AA"), 15, {}, DECODE_NO_START_STOP},
        {"start and stop in different directions",
         concat({symbolWidths("*A"), Widths{kNarrow}, reversed(characterWidths('*'))}), 15, {},
         DECODE_BAD_SHAPE},
        {"start/stop pattern as data", symbolWidths("*A**"), 20, {}, DECODE_BAD_CHARACTER},
        {"four wide elements",
         concat({symbolWidths("*A"), Widths{kNarrow, 5, 5, 2, 2, 5, 2, 5, 2, 2, kNarrow},
                 characterWidths('*')}),
         20, {}, DECODE_BAD_CHARACTER},
        {"wrong check character", symbolWidths("*CODE39X*"), 45, verify, DECODE_BAD_CHECK},
        {"single check character not 0", symbolWidths("*1*"), 15, verify, DECODE_BAD_CHECK},
        {"all zero widths", Widths(29, 0), 15, {}, DECODE_NO_START_STOP},
    };
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeWithBarCount(c.widths, c.barCount, c.flags), c.status);
    }
}

// Each character is judged against its own nine widths: 10/77 of them is the
// border, and a width exactly on it is wide.
TEST_F(Code39Test, WideThresholdIsTenSeventySevenths) {
    const Widths start = concat({characterWidths('*'), Widths{kNarrow}});
    const Widths stop = concat({Widths{kNarrow}, characterWidths('*')});
    // A is wide, narrow x4, wide, narrow x2, wide. Both sets sum to 539,
    // whose 10/77 is exactly 70 in double arithmetic (for a sum of 77 the
    // product falls just below 10 and could not tell a tie apart).
    const Widths tie = {70, 49, 49, 49, 49, 84, 49, 56, 84};
    // The sum stays at 539, but the first width falls from 70 to 63, below the border. Only the
    // two widths of 84 remain wide, and no character has just two.
    const Widths belowTie = {63, 49, 49, 49, 49, 84, 49, 63, 84};
    EXPECT_EQ(decode(concat({start, tie, stop})), DECODE_OK);
    EXPECT_EQ(data(), "A");
    EXPECT_EQ(decode(concat({start, belowTie, stop})), DECODE_BAD_CHARACTER);
    EXPECT_EQ(decode(reversed(concat({start, tie, stop}))), DECODE_OK);
    EXPECT_EQ(data(), "A");
}

TEST_F(Code39Test, UnsetOptionsDecodeWithDefaults) {
    fillList(run_, symbolWidths("*AB*"));
    // Calls the decoder directly, since the fixture's helper would set the options pointer again.
    decoder_.options = nullptr;
    ASSERT_EQ(decoder_.decode(run_, 20), DECODE_OK);
    EXPECT_EQ(text(), "AB");
}

// Arbitrary width lists, zero and huge widths among them, with bar counts
// that fit and that do not: the decoder must answer without reading outside
// the run (run under the address sanitizer), with one of its statuses. Every
// other list is a real symbol of random characters, module size and ratio,
// half of them with one width changed: untouched it reads as written, reads
// are Full ASCII, and what reads both ways reads the same both ways.
TEST_F(Code39Test, ArbitraryWidthListsAreAnsweredSafely) {
    // A fixed seed makes each run produce the same lists, so a failure can be repeated. The shift
    // drops the low bits, which have short periods in a generator of this kind.
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    const std::uint32_t special[] = {0, 1, 2, 3, 5, 0xFFFFFFFFu, 0x80000000u};
    constexpr std::uint32_t kAsciiCharacters = 128;
    int read = 0;
    for (int round = 0; round < 2000; ++round) {
        const std::uint32_t characters = 3 + next() % 5;
        Widths widths(10 * characters - 1);
        // About a quarter of the widths come from the extreme values, the rest lie between 1 and
        // 6.
        for (std::uint32_t& w : widths) w = next() % 4 == 0 ? special[next() % 7] : 1 + next() % 6;
        std::uint32_t barCount = next() % 3 == 0 ? next() : 5 * characters;
        Flags flags{.verify = 1, .extended = 1};
        std::string written;
        bool intact = false;
        if (round % 2 == 1) {
            // Two of the characters are the start and stop, so between one and five are data. The
            // asterisk is drawn again because it is refused as data.
            for (std::uint32_t k = 0; k + 2 < characters; ++k) {
                char c = '*';
                while (c == '*') c = kCode39Table[next() % kCode39Table.size()].character;
                written.push_back(c);
            }
            const std::uint32_t narrow = 1 + next() % 4;
            // Gives a ratio from 2 to 3: a narrow width of 4 allows wide widths from 8 to 12.
            const std::uint32_t wide = narrow * 2 + next() % (narrow + 1);
            widths.clear();
            for (const char c : "*" + written + "*") {
                if (!widths.empty()) widths.push_back(narrow);
                const Widths character = characterWidths(c, narrow, wide);
                widths.insert(widths.end(), character.begin(), character.end());
            }
            barCount = barCountOf(widths);
            // Verification goes off because random characters carry no valid check character, and
            // conversion goes off so that the data can be compared with what was written.
            flags = Flags{};
            intact = next() % 2 == 0;
            if (!intact) widths[next() % widths.size()] = special[next() % 7];
        }
        const int status = decodeWithBarCount(widths, barCount, flags);
        EXPECT_TRUE(status == DECODE_OK || status == DECODE_NO_START_STOP || status == DECODE_BAD_SHAPE ||
                    status == DECODE_BAD_CHARACTER || status == DECODE_BAD_CHECK);
        if (intact) {
            ASSERT_EQ(status, DECODE_OK) << written;
            EXPECT_EQ(data(), written);
        }
        if (status == DECODE_OK) {
            ++read;
            // Copied now because the reversed decode below overwrites the decoder's data.
            const std::string forwardData = data();
            EXPECT_FALSE(forwardData.empty());
            for (const char c : forwardData) EXPECT_LT(static_cast<unsigned char>(c), kAsciiCharacters);
            // A damaged list may read one way only, but the two ways never disagree.
            if (decodeWithBarCount(reversed(widths), barCount, flags) == DECODE_OK) {
                EXPECT_EQ(data(), forwardData);
            }
        }
    }
    // Without this the checks inside the success branch could pass by never running.
    EXPECT_GT(read, 0) << "the lists must reach the decoding of characters";
}

}  // namespace
}  // namespace vantry
