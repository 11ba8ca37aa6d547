// The thorough engine's votes: a reading is believed only when independent
// lines agree on it, more of them for symbologies whose checks are weak,
// and not while another reading of the same region comes as close.
#include <gtest/gtest.h>

#include <string>

#include "engine/thorough/vote_table.h"

namespace vantry {
namespace {

void fill(BarcodeResult& result, std::uint32_t symbology, const std::string& data) {
    result.symbology = symbology;
    result.forward = 1;
    result.data.clear();
    result.data.append(data.data(), static_cast<std::uint32_t>(data.size()));
    result.text.clear();
    result.text.append(data.data(), static_cast<std::uint32_t>(data.size()));
}

// Lines 2 pixels apart along the bars.
void vote(VoteTable& table, std::uint32_t symbology, const std::string& data, std::uint32_t lines,
          double firstLine = 0.0) {
    BarcodeResult result;
    fill(result, symbology, data);
    for (std::uint32_t k = 0; k < lines; ++k) {
        LineHit hit;
        hit.v = firstLine + 2.0 * k;
        hit.tLast = 100.0;
        table.add(result, 20, hit);
    }
}

std::uint32_t linesToWin(std::uint32_t symbology, const std::string& data, const DecodeOptions& options) {
    VoteTable table;
    for (std::uint32_t lines = 1; lines <= 10; ++lines) {
        table.clear();
        vote(table, symbology, data, lines);
        if (table.winner(options) != nullptr) return lines;
    }
    return 0;
}

TEST(VoteTable, OneLineNeverWinsAndWeakChecksNeedMoreLines) {
    DecodeOptions options;
    options.symbologyMask = SYM_ALL;
    const std::uint32_t ean13 = linesToWin(SYM_EAN13, "5012345678900", options);
    const std::uint32_t code128 = linesToWin(SYM_CODE128, "VANTRY", options);
    EXPECT_GE(ean13, 2u);
    EXPECT_GE(code128, 2u);
    struct Weak {
        std::uint32_t symbology;
        const char* data;
    };
    const Weak weak[] = {{SYM_UPCE, "01234531"}, {SYM_CODABAR, "40156"}, {SYM_CODE11, "123-45"},
                         {SYM_I2OF5, "123456"},  {SYM_CODE39, "ABC"}};
    for (const Weak& w : weak) {
        EXPECT_GT(linesToWin(w.symbology, w.data, options), ean13) << w.data;
    }
    options.verifyCheckDigit = 1;
    EXPECT_LT(linesToWin(SYM_CODE39, "ABC", options), linesToWin(SYM_CODE39, "ABC", DecodeOptions{}))
        << "a verified check character makes Code 39 as trustworthy as the others";
}

// One line read again in another sampling mode is no second witness.
TEST(VoteTable, TheSameLineCountsOnce) {
    const DecodeOptions options;
    VoteTable table;
    vote(table, SYM_EAN13, "5012345678900", 1);
    for (int mode = 0; mode < 3; ++mode) vote(table, SYM_EAN13, "5012345678900", 1);
    EXPECT_EQ(table.winner(options), nullptr);
    vote(table, SYM_EAN13, "5012345678900", 1, 2.0);
    EXPECT_NE(table.winner(options), nullptr);
}

// Two readings of one region as strong as each other are both doubted;
// the reading far ahead wins.
TEST(VoteTable, AnEqualRivalBlocksAndAClearLeadWins) {
    const DecodeOptions options;
    VoteTable table;
    vote(table, SYM_EAN13, "5012345678900", 3);
    vote(table, SYM_EAN13, "8011437678900", 3, 1.0);
    EXPECT_EQ(table.winner(options), nullptr);
    vote(table, SYM_EAN13, "5012345678900", 6, 20.0);
    const Reading* winner = table.winner(options);
    ASSERT_NE(winner, nullptr);
    EXPECT_EQ(std::string(winner->data.begin(), winner->data.end()), "5012345678900");
    EXPECT_EQ(winner->hits.size(), 9u);
}

// Ten lines reading a symbol and six reading it otherwise (the counts of a
// Code 11 crop of 1.2 px modules misread): enough for a symbol whose check
// would refuse a misread character, not for one that nothing checks.
TEST(VoteTable, RivalsWeighTwiceAgainstAnUncheckedSymbol) {
    struct Case {
        std::uint32_t symbology;
        const char* data;
        const char* rival;
        std::uint8_t verifyCheckDigit;
        bool believed;
    };
    const Case cases[] = {
        {SYM_CODE11, "7676267219", "76762-7219", 0, false},
        {SYM_CODABAR, "A40156B", "A40196B", 0, false},
        {SYM_I2OF5, "12345670", "12845670", 0, false},
        {SYM_I2OF5, "12345670", "12845670", 1, true},
        {SYM_CODE39, "ABC", "ABD", 0, false},
        {SYM_CODE39, "ABCK", "ABDK", 1, true},
        {SYM_UPCE, "01234531", "01234838", 0, true},
        {SYM_CODE128, "VANTRY", "VANTRI", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.data) + (c.verifyCheckDigit != 0 ? ", check verified" : ""));
        DecodeOptions options;
        options.verifyCheckDigit = c.verifyCheckDigit;
        VoteTable table;
        vote(table, c.symbology, c.data, 10);
        vote(table, c.symbology, c.rival, 6, 1.0);
        EXPECT_EQ(table.winner(options) != nullptr, c.believed);
        // Without rivals the same lines are plenty either way.
        table.clear();
        vote(table, c.symbology, c.data, 10);
        EXPECT_NE(table.winner(options), nullptr);
    }
}

TEST(VoteTable, AddOnsAreDecidedByTheLinesThatSawOne) {
    DecodeOptions options;
    options.symbologyMask = SYM_ALL;
    options.readAddOns = 1;
    struct Case {
        const char* name;
        std::uint32_t alone, withAddOn, withOther;  // lines reading the symbol alone, with "12", with "13"
        const char* text;                           // nullptr: no winner
    };
    const Case cases[] = {
        {"lines beside the add-on vote for the symbol", 3, 2, 0, "5012345678900 12"},
        {"one line is not enough for the add-on", 3, 1, 0, "5012345678900"},
        {"add-ons read differently leave the symbol alone", 2, 2, 2, "5012345678900"},
        {"a clear majority for one add-on", 1, 4, 1, "5012345678900 12"},
        {"no line alone enough for the symbol", 0, 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        VoteTable table;
        vote(table, SYM_EAN13, "5012345678900", c.alone);
        vote(table, SYM_EAN13, "5012345678900 12", c.withAddOn, 0.5);
        vote(table, SYM_EAN13, "5012345678900 13", c.withOther, 0.75);
        const Reading* winner = table.winner(options);
        if (c.text == nullptr) {
            EXPECT_EQ(winner, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(winner, nullptr) << c.name;
        EXPECT_EQ(std::string(winner->text.begin(), winner->text.end()), c.text) << c.name;
        EXPECT_EQ(std::string(winner->data.begin(), winner->data.end()), c.text) << c.name;
    }
    // Without add-ons wanted, the two readings are rivals as any two are.
    options.readAddOns = 0;
    VoteTable table;
    vote(table, SYM_EAN13, "5012345678900", 3);
    vote(table, SYM_EAN13, "5012345678900 12", 2, 0.5);
    EXPECT_EQ(table.winner(options), nullptr);
}

}  // namespace
}  // namespace vantry
