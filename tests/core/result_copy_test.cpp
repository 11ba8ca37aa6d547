#include "app/core/result_copy.h"

#include <gtest/gtest.h>

#include <string>

namespace vantry {
namespace {

void add(ResultList& results, std::uint32_t symbology, const std::string& text) {
    BarcodeResult result;
    result.symbology = symbology;
    result.text.append(text.data(), static_cast<std::uint32_t>(text.size()));
    results.append(result);
}

TEST(ResultsCopyText, OneEscapedLinePerBarcodeInListOrder) {
    ResultList results;
    EXPECT_EQ(resultsCopyText(results), "");

    add(results, SYM_CODE39, "ABC-123");
    add(results, SYM_I2OF5, "0123456789");
    add(results, SYM_CODE128, std::string("A\tB\nC\0D\\E\xE9", 10));
    add(results, SYM_EAN13, "");
    EXPECT_EQ(resultsCopyText(results),
              "Code 39: ABC-123\n"
              "Interleaved 25: 0123456789\n"
              // A zero byte does not end the text; control bytes cannot break the line.
              "Code 128: A\\x09B\\x0AC\\x00D\\\\E\\xE9\n"
              "EAN-13: \n");
}

}  // namespace
}  // namespace vantry
