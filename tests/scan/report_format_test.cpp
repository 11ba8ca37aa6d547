#include "scan/report_format.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/types.h"

namespace vantry::scan {
namespace {

using namespace std::string_literals;

FileReport twoBarcodes() {
    FileReport report;
    report.file = "shelf/label 1.png";
    report.ok = true;
    report.seconds = 0.0123456789;
    FoundBarcode code39;
    code39.symbology = SYM_CODE39;
    code39.aim = "]A0";
    code39.text = "*AB\tC*";
    code39.data = "AB\tC";
    code39.corners = {{{10, 20}, {110, 21}, {9, 80}, {109, 81}}};
    code39.forward = true;
    FoundBarcode i2of5;
    i2of5.symbology = SYM_I2OF5;
    i2of5.aim = "]I1";
    i2of5.text = "\xe9\x01\\\"";
    i2of5.data = "\0\x7f"s;
    i2of5.corners = {{{1, 2}, {3, 4}, {5, 6}, {7, 8}}};
    i2of5.forward = false;
    i2of5.gs1 = GS1_MESSAGE_ONLY;  // not one a decoder gives, but any mark shows as true
    report.barcodes = {code39, i2of5};
    return report;
}

TEST(ReportFormat, TextGivesOneEscapedLinePerBarcode) {
    const TextLines lines = formatText(twoBarcodes());
    EXPECT_EQ(lines.out,
              "shelf/label 1.png: Code 39: *AB\\x09C*\n"
              "shelf/label 1.png: Interleaved 25: \\xE9\\x01\\\\\"\n");
    EXPECT_EQ(lines.err, "");
}

TEST(ReportFormat, TextReportsAnEmptyFileAndAFailureOnStandardError) {
    FileReport empty;
    empty.file = "blank\n.png";
    empty.ok = true;
    EXPECT_EQ(formatText(empty).out, "");
    EXPECT_EQ(formatText(empty).err, "blank\\x0A.png: no barcode found\n");

    FileReport failed;
    failed.file = "notes.png";
    failed.error = "not an image in a format that can be read here";
    EXPECT_EQ(formatText(failed).out, "");
    EXPECT_EQ(formatText(failed).err, "notes.png: error: not an image in a format that can be read here\n");
}

TEST(ReportFormat, JsonHoldsEveryFieldInOrder) {
    EXPECT_EQ(formatJson(twoBarcodes()),
              R"({"file":"shelf/label 1.png","ok":true,"seconds":0.012346,"results":[)"
              R"({"symbology":"Code 39","aim":"]A0","text":"*AB\tC*","data":"AB\tC",)"
              R"("corners":[[10,20],[110,21],[9,80],[109,81]],"forward":true,"gs1":false},)"
              R"({"symbology":"Interleaved 25","aim":"]I1","text":"\u00e9\u0001\\\"","data":"\u0000\u007f",)"
              R"("corners":[[1,2],[3,4],[5,6],[7,8]],"forward":false,"gs1":true}]})");
}

TEST(ReportFormat, WarningsNameTheFile) {
    FileReport report = twoBarcodes();
    EXPECT_EQ(formatWarnings(report), "");
    report.warnings = {"first", "second"};
    EXPECT_EQ(formatWarnings(report), "shelf/label 1.png: warning: first\nshelf/label 1.png: warning: second\n");
    EXPECT_EQ(formatText(report).err, "");
}

TEST(ReportFormat, JsonBytesComeBackAsTheSameCodePoints) {
    FileReport report;
    report.file = "all-bytes.png";
    report.ok = true;
    FoundBarcode barcode;
    barcode.symbology = SYM_CODE128;
    for (int b = 0; b < 256; ++b) barcode.text += static_cast<char>(b);
    barcode.data = barcode.text;
    report.barcodes = {barcode};

    const std::string line = formatJson(report);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    for (const char c : line) EXPECT_LT(static_cast<unsigned char>(c), 0x80);

    const auto parsed = nlohmann::json::parse(line);
    const std::string utf8 = parsed["results"][0]["text"].get<std::string>();
    const std::u32string codePoints = [&] {
        std::u32string points;
        for (std::size_t i = 0; i < utf8.size();) {
            const auto lead = static_cast<unsigned char>(utf8[i]);
            if (lead < 0x80) {
                points += lead;
                i += 1;
            } else {
                points += static_cast<char32_t>(((lead & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
                i += 2;
            }
        }
        return points;
    }();
    ASSERT_EQ(codePoints.size(), 256u);
    for (char32_t b = 0; b < 256; ++b) EXPECT_EQ(codePoints[b], b);
}

TEST(ReportFormat, JsonOfAFailureCarriesTheError) {
    FileReport failed;
    failed.file = "bomb.png";
    failed.error = "the image is too large";
    EXPECT_EQ(formatJson(failed), R"({"file":"bomb.png","ok":false,"error":"the image is too large"})");
}

TEST(ReportFormat, JsonFileNamesThatAreNotUtf8StillGiveValidJson) {
    FileReport report;
    report.file = "caf\xe9.png";
    report.ok = true;
    const std::string line = formatJson(report);
    EXPECT_EQ(nlohmann::json::parse(line)["file"], "caf\xef\xbf\xbd.png");
}

}  // namespace
}  // namespace vantry::scan
