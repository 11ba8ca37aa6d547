// Code 128 as zint writes real texts: SHIFT for one character of the other
// code set, FNC4 for Latin-1 letters, and GS1-128 with FNC1 first and
// between fields. Read end to end at several angles in both directions.
#include <gtest/gtest.h>

#include <string>

#include "engine/thorough/thorough_engine.h"
#include "tests/engine/read_everywhere.h"
#include "tests/support/scan.h"

namespace vantry {
namespace {

using test::optionsFor;
using test::placedAndRotated;
using test::render;
using test::RenderSpec;
using test::scan;

struct Text {
    const char* name;
    std::string data;  // as zint takes it: Latin-1 bytes, or GS1 element strings in brackets
    bool gs1;
    std::string text;  // read with the check character hidden
};

// zint's code sets, as it chose them: "\tAb\tC" is START A, TAB, A, SHIFT,
// b (in set B), TAB, C; "Ärger" is START B, FNC4, D, r, g, e, r. GS1 data
// begin with START C, FNC1; FNC1 follows the variable-length fields (10)
// and (21) when another field comes after them.
const Text kTexts[] = {
    {"SHIFT inside code set A", "\tAb\tC", false, "\tAb\tC"},
    {"one FNC4 per Latin-1 letter", "\xC4rger", false, "\xC4rger"},
    {"Latin-1 letters first and last", "\xD1" "and\xFA", false, "\xD1" "and\xFA"},
    {"a run of Latin-1 letters through a pair of FNC4", "a\xC4\xC4\xC4\xC4\xC4" "b", false,
     "a\xC4\xC4\xC4\xC4\xC4" "b"},
    {"GS1-128, a fixed field and two variable ones", "[01]09501101530003[10]AB12[21]XYZ", true,
     "010950110153000310AB12\x1D" "21XYZ"},
    {"GS1-128, a variable field before a fixed one", "[10]AB12[01]09501101530003", true,
     "10AB12\x1D" "0109501101530003"},
    {"GS1-128, fixed fields then a variable one", "[01]09501101530003[17]251231[10]AB12", true,
     "01095011015300031725123110AB12"},
};

void PrintTo(const Text& text, std::ostream* out) { *out << text.name; }

class Code128Texts : public ::testing::TestWithParam<Text> {};

TEST_P(Code128Texts, ReadAtSeveralAnglesInBothDirections) {
    const Text& c = GetParam();
    RenderSpec spec;
    spec.symbology = SYM_CODE128;
    spec.data = c.data;
    spec.gs1 = c.gs1;
    // The GS1 symbols are long: at 3 pixels a module the sweep misses them
    // at a few oblique angles whatever they encode.
    spec.moduleWidth = 4;
    DecodeOptions options = optionsFor(SYM_ALL);
    options.showCheckDigit = 0;
    const test::Picture upright = render(spec);
    test::expectReadEverywhere(c.name, upright, options, {0.0, 20.0, 45.0, 90.0, 135.0, 200.0, 300.0},
                               SYM_CODE128, c.text);

    const auto reads = scan(placedAndRotated(upright, 0.0), options);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].gs1 != GS1_NONE, c.gs1);
    EXPECT_EQ(reads[0].data.substr(0, c.text.size()), c.text);

    // The thorough engine's readings carry the GS1 mark too.
    options.tryHarder = 1;
    GreyImage image;
    placedAndRotated(upright, 0.0).toGrey(image);
    ResultList results;
    ThoroughEngine thorough;
    thorough.decode(image, options, results);
    ASSERT_EQ(results.count(), 1u);
    EXPECT_EQ(std::string(results[0].text.cStr()), c.text);
    EXPECT_EQ(results[0].gs1 != GS1_NONE, c.gs1);
}

INSTANTIATE_TEST_SUITE_P(AsZintWritesThem, Code128Texts, ::testing::ValuesIn(kTexts));

}  // namespace
}  // namespace vantry
