/*
 * Tests how a list of results becomes text for copying, and how the identifier in front of each
 * text is chosen. The copy tests fill their lists through add and compare the whole output, so
 * order, separators and the final line break all count. The last test calls identifierPrefix
 * directly and varies the options, with showSymbologyId deciding whether there is a prefix at all.
 */
#include "app/core/result_copy.h"

#include <gtest/gtest.h>

#include <string>

#include "app/core/identifier_prefix.h"

namespace vantry {
namespace {

// The text is appended by pointer and length, so zero bytes inside it reach the result.
void add(ResultList& results, std::uint32_t symbology, const std::string& text, std::uint8_t gs1 = GS1_NONE) {
    BarcodeResult result;
    result.symbology = symbology;
    result.gs1 = gs1;
    result.text.append(text.data(), static_cast<std::uint32_t>(text.size()));
    results.append(result);
}

TEST(ResultsCopyText, OneEscapedLinePerBarcodeInListOrder) {
    ResultList results;
    const DecodeOptions options;
    EXPECT_EQ(resultsCopyText(results, options), "");

    add(results, SYM_CODE39, "ABC-123");
    add(results, SYM_I2OF5, "0123456789");
    // The explicit length of 10 is needed because a string built from the bare literal would end
    // at the zero byte. The backslash comes out doubled, so it cannot be mistaken for the start of
    // an escape such as \x09.
    add(results, SYM_CODE128, std::string("A\tB\nC\0D\\E\xE9", 10));
    add(results, SYM_EAN13, "");
    EXPECT_EQ(resultsCopyText(results, options),
              "Code 39: ABC-123\n"
              "Interleaved 25: 0123456789\n"
              // A zero byte does not end the text; control bytes cannot break the line.
              "Code 128: A\\x09B\\x0AC\\x00D\\\\E\\xE9\n"
              "EAN-13: \n");
}

// With "Output Symbology Identifier" ticked every line carries the AIM
// identifier before the text, the one vantry-scan reports for the symbol.
TEST(ResultsCopyText, TheIdentifierGoesBeforeEachTextWhenAskedFor) {
    const struct {
        std::uint32_t symbology;
        const char* text;
        // Tells the two Code 128 rows apart: GS1_MESSAGE_ONLY turns ]C0 into ]C1, while the text
        // is copied with its parentheses.
        std::uint8_t gs1;
        const char* line;
    } cases[] = {
        {SYM_CODE128, "ABC", GS1_NONE, "Code 128: ]C0 ABC\n"},
        {SYM_CODE128, "(01)09501101530003", GS1_MESSAGE_ONLY, "Code 128: ]C1 (01)09501101530003\n"},
        {SYM_CODE39, "ABC-123", GS1_NONE, "Code 39: ]A0 ABC-123\n"},
        {SYM_I2OF5, "0123456789", GS1_NONE, "Interleaved 25: ]I0 0123456789\n"},
        {SYM_EAN13, "5012345678900", GS1_NONE, "EAN-13: ]E0 5012345678900\n"},
        {SYM_EAN8, "96385074", GS1_NONE, "EAN-8: ]E4 96385074\n"},
        {SYM_CODABAR, "A40156B", GS1_NONE, "Codabar: ]F0 A40156B\n"},
        {SYM_CODE11, "123-45", GS1_NONE, "Code 11: ]H0 123-45\n"},
        {SYM_UPCA, "012345678905", GS1_NONE, "UPC-A: ]E0 012345678905\n"},
        {SYM_UPCE, "01234565", GS1_NONE, "UPC-E: ]E0 01234565\n"},
    };
    DecodeOptions options;
    options.showSymbologyId = 1;
    ResultList all;
    std::string allLines;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ResultList one;
        add(one, c.symbology, c.text, c.gs1);
        EXPECT_EQ(resultsCopyText(one, options), c.line);
        add(all, c.symbology, c.text, c.gs1);
        allLines += c.line;
    }
    // Every result was checked alone in a fresh list; together they must give the same lines
    // joined, so no entry may affect its neighbours.
    EXPECT_EQ(resultsCopyText(all, options), allLines);

    // Ticked off, the same results copy without identifiers.
    options.showSymbologyId = 0;
    ResultList ean;
    add(ean, SYM_EAN13, "5012345678900");
    EXPECT_EQ(resultsCopyText(ean, options), "EAN-13: 5012345678900\n");
}

// The modifier follows the options the symbol was read with.
TEST(IdentifierPrefix, TheModifierTellsHowTheCheckCharacterAndFullAsciiWereHandled) {
    // For Code 39 a verified check character gives 1 when shown and 3 when hidden, and full ASCII
    // adds 4, so verified, hidden and extended makes 3 + 4 = 7. Interleaved 25 uses the same 1 and
    // 3. The EAN-13 and Code 128 rows stay at 0 whatever these options say.
    const struct {
        std::uint32_t symbology;
        std::uint8_t verify, show, extended;
        const char* prefix;
    } cases[] = {
        {SYM_CODE39, 0, 1, 0, "]A0 "}, {SYM_CODE39, 1, 1, 0, "]A1 "}, {SYM_CODE39, 1, 0, 0, "]A3 "},
        {SYM_CODE39, 0, 1, 1, "]A4 "}, {SYM_CODE39, 1, 0, 1, "]A7 "}, {SYM_I2OF5, 1, 1, 0, "]I1 "},
        {SYM_I2OF5, 1, 0, 0, "]I3 "},  {SYM_EAN13, 1, 0, 1, "]E0 "},  {SYM_CODE128, 1, 0, 1, "]C0 "},
    };
    for (const auto& c : cases) {
        DecodeOptions options;
        options.showSymbologyId = 1;
        options.verifyCheckDigit = c.verify;
        options.showCheckDigit = c.show;
        options.code39Extended = c.extended;
        BarcodeResult result;
        result.symbology = c.symbology;
        EXPECT_EQ(identifierPrefix(result, options), c.prefix) << c.prefix;
        options.showSymbologyId = 0;
        EXPECT_EQ(identifierPrefix(result, options), "");
    }
    // Something that is not one symbology gets no identifier and no stray space.
    DecodeOptions options;
    // Switched on here so that the empty prefix can only come from the combined symbology.
    options.showSymbologyId = 1;
    BarcodeResult odd;
    odd.symbology = SYM_CODE39 | SYM_CODE128;
    EXPECT_EQ(identifierPrefix(odd, options), "");
}

}  // namespace
}  // namespace vantry
