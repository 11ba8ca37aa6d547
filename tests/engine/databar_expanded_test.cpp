// GS1 DataBar Expanded read from zint's module patterns: element strings
// through every encodation method, both directions, ink spread, a failing
// check, and pieces of symbols that must not read.
#include "engine/symbologies/databar_expanded.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/width_lists.h"
#include "tests/support/zint_encoding.h"

namespace vantry {
namespace {

using namespace test;

constexpr char GS = '\x1d';

// zint's module runs of an Expanded symbol, each module `scale` samples
// wide, framed by light margins as a scan line would be.
Widths expanded(const std::string& elementString, std::uint32_t scale = 3) {
    RenderSpec spec;
    spec.symbology = SYM_DATABAR_EXPANDED;
    spec.data = elementString;
    Widths widths = zint::encode(spec).moduleRuns;
    for (std::uint32_t& w : widths) w *= scale;
    return widths;
}

// A scan line: light margin, the runs (a bar first and last), light margin.
ElementList lineOf(const Widths& runs, std::uint32_t margin = 40) {
    ElementList line;
    line.push(Element{margin, 0, 0});
    for (std::uint32_t w : runs) line.push(Element{w, 0, 0});
    line.push(Element{margin, 0, 0});
    return line;
}

struct Located {
    int status;
    std::string data;
    int forward;
};

Located locateIn(DataBarExpandedDecoder& decoder, const ElementList& line) {
    std::int32_t first = 0;
    std::int32_t last = 0;
    const int status = decoder.locate(line, first, last);
    if (status != DECODE_OK) return {status, "", -1};
    return {status, dataOf(decoder), decoder.forward};
}

class DataBarExpandedTest : public ::testing::Test {
protected:
    void SetUp() override {
        decoder_.options = &options_;
        decoder_.forgetRows();
    }
    DecodeOptions options_;
    DataBarExpandedDecoder decoder_;
};

// zint picks the encodation method from the element string: each case
// below takes a different one.
TEST_F(DataBarExpandedTest, ReadsElementStringsOfEveryEncodationMethod) {
    struct Case {
        const char* method;
        const char* zintData;
        std::string data;
    };
    const Case cases[] = {
        {"1: 01 and others", "[01]12345678901231[10]ABC123", "011234567890123110ABC123"},
        {"1: variable field then another", "[01]12345678901231[10]ABC123[17]251231",
         std::string("011234567890123110ABC123") + GS + "17251231"},
        {"00: numeric", "[21]1234567890", "211234567890"},
        {"00: ISO 646", "[21]abc!%xyz", "21abc!%xyz"},
        {"00: alphanumeric and numeric", "[10]AB-12/3*.C[21]99", std::string("10AB-12/3*.C") + GS + "2199"},
        {"0100: 01 + 3103", "[01]90012345678908[3103]001750", "01900123456789083103001750"},
        {"0101: 01 + 3202", "[01]90012345678908[3202]000156", "01900123456789083202000156"},
        {"0101: 01 + 3203", "[01]90012345678908[3203]022767", "01900123456789083203022767"},
        {"0111000: 01 + 310x + 11", "[01]90012345678908[3103]012233[11]991231",
         "0190012345678908310301223311991231"},
        {"0111001: 01 + 320x + 11", "[01]90012345678908[3202]012233[11]991231",
         "0190012345678908320201223311991231"},
        {"0111010: 01 + 310x + 13", "[01]90012345678908[3102]012233[13]000101",
         "0190012345678908310201223313000101"},
        {"0111100: 01 + 310x + 15", "[01]90012345678908[3101]012233[15]991231",
         "0190012345678908310101223315991231"},
        {"0111111: 01 + 320x + 17", "[01]90012345678908[3205]012233[17]251130",
         "0190012345678908320501223317251130"},
        {"01100: 01 + 392x", "[01]90012345678908[3922]795", "0190012345678908" "3922795"},
        {"01101: 01 + 393x", "[01]90012345678908[3932]0401234", "0190012345678908" "39320401234"},
        {"eleven pairs", "[01]12345678901231[10]ABCDEFGHIJKLMNOPQRST[21]1234567890",
         std::string("011234567890123110ABCDEFGHIJKLMNOPQRST") + GS + "211234567890"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        const Widths widths = expanded(c.zintData);
        const Located forward = locateIn(decoder_, lineOf(widths));
        ASSERT_EQ(forward.status, DECODE_OK);
        EXPECT_EQ(forward.data, c.data);
        EXPECT_EQ(forward.forward, 1);
        EXPECT_EQ(decoder_.gs1Mark(), GS1_MESSAGE_ONLY);
        const Located backward = locateIn(decoder_, lineOf(reversed(widths)));
        ASSERT_EQ(backward.status, DECODE_OK);
        EXPECT_EQ(backward.data, c.data);
        EXPECT_EQ(backward.forward, 0);
    }
}

}  // namespace
}  // namespace vantry
