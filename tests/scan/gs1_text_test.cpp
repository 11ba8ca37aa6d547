/*
 * Checks how GS1 data are cut into element strings, with identifiers in parentheses, and how the
 * result is put into a report. formatGs1ElementStrings returns either the text or a problem.
 * applyGs1Text acts on barcodes marked as GS1, replacing their text on success and leaving it,
 * with a warning, on failure.
 */
#include "scan/gs1_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vantry::scan {
namespace {

struct ElementCase {
    const char* name;
    std::string message;   // the decoded data, GS (0x1D) between fields
    std::string expected;  // element strings, or empty when the data do not parse
    std::string problem;   // part of the reason given when they do not
};

// Must stay above kCases, which uses it while being initialised: globals in a file are set up from
// top to bottom. Being a separate string also ends the hex escape, which would otherwise swallow
// digits that follow it.
const std::string kGs = "\x1D";

// In the second case 01 takes 14 digits and 17 takes six, so no separator is needed, and 10 runs
// to the end. Positions in messages count from 1: after the 16 characters of a complete (01)
// field, a stray X is at character 17.
const ElementCase kCases[] = {
    {"one fixed field", "0109501101530003", "(01)09501101530003", ""},
    {"fixed fields need no separator", "010950110153000317251231" "10AB12",
     "(01)09501101530003(17)251231(10)AB12", ""},
    {"a separator ends a variable field", "010950110153000310AB12" + kGs + "21XYZ",
     "(01)09501101530003(10)AB12(21)XYZ", ""},
    {"a variable field first", "10AB12" + kGs + "0109501101530003", "(10)AB12(01)09501101530003", ""},
    {"a separator after a fixed field is allowed", "0109501101530003" + kGs + "10AB", "(01)09501101530003(10)AB",
     ""},
    {"SSCC", "00106141411234567897", "(00)106141411234567897", ""},
    {"three-digit identifiers", "4101234567890128" "422250", "(410)1234567890128(422)250", ""},
    {"four-digit weight with decimal places", "3103000150" "3922" "1995", "(3103)000150(3922)1995", ""},
    {"coupon code", "8101054321120021123456", "(8101)0543211200(21)123456", ""},
    {"a variable field at its longest", "10" + std::string(20, 'A'), "(10)" + std::string(20, 'A'), ""},
    {"no data", "", "", "no data"},
    {"a fixed field cut short", "0112345", "", "(01) needs 14 characters"},
    {"a separator inside a fixed field", "01123" + kGs + "4567890123", "", "(01) needs 14 characters"},
    {"letters in a numeric field", "0109501101530ABC", "", "(01) is not all digits"},
    {"a variable field too long", "10" + std::string(21, 'A'), "", "(10) needs 1 to 20 characters"},
    {"an empty variable field", "10" + kGs + "21XYZ", "", "(10) needs 1 to 20 characters"},
    {"an unknown identifier", "0509501101530003", "", "no known application identifier at character 1"},
    {"data after the last fixed field", "0109501101530003X", "", "no known application identifier at character 17"},
    {"a separator at the end", "10AB12" + kGs, "", "a separator at the end"},
};

TEST(Gs1Text, ElementStringsOrWhyNot) {
    for (const ElementCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const Gs1Text formatted = formatGs1ElementStrings(c.message);
        EXPECT_EQ(formatted.text, c.expected);
        // An empty problem column means the data must parse, so the reason has to be empty as
        // well.
        if (c.problem.empty()) {
            EXPECT_EQ(formatted.problem, "");
        } else {
            EXPECT_NE(formatted.problem.find(c.problem), std::string::npos) << formatted.problem;
        }
    }
}

// Text starts out equal to data, so a difference afterwards is the work of applyGs1Text.
FoundBarcode barcode(std::string data, std::uint8_t gs1) {
    FoundBarcode found;
    found.symbology = SYM_CODE128;
    found.data = data;
    found.text = data;
    found.gs1 = gs1;
    return found;
}

// Code 128 data end in the check character only when the mark says so; the
// element strings never show it.
TEST(Gs1Text, ReportTextsBecomeElementStrings) {
    FileReport report;
    report.file = "carton.png";
    report.ok = true;
    // The & stands in the check character's place. The first barcode loses it before formatting;
    // the last is left with 12 after its identifier, two of the 14 characters needed, and so
    // fails.
    report.barcodes = {
        barcode("0109501101530003" "10AB12" + kGs + "21XYZ" "&", GS1_CHECK_IN_DATA),
        barcode("0109501101530003" "10AB12", GS1_MESSAGE_ONLY),
        barcode("0109501101530003" "10AB12", GS1_NONE),
        barcode("0112&", GS1_CHECK_IN_DATA),
    };
    applyGs1Text(report);
    EXPECT_EQ(report.barcodes[0].text, "(01)09501101530003(10)AB12(21)XYZ");
    EXPECT_EQ(report.barcodes[1].text, "(01)09501101530003(10)AB12");
    EXPECT_EQ(report.barcodes[2].text, "0109501101530003" "10AB12");
    // On failure the text stays complete, check character included.
    EXPECT_EQ(report.barcodes[3].text, "0112&");
    // The one warning belongs to the last barcode; the unmarked third one is passed over silently.
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_EQ(report.warnings[0], "GS1 data not in element strings (field (01) needs 14 characters), text left as read");
}

}  // namespace
}  // namespace vantry::scan
