// The built command on rendered symbols and on files it cannot read.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include "engine/symbologies/code128_table.h"
#include "tests/cli/scan_runner.h"
#include "tests/support/metafile_writer.h"
#include "tests/support/symbols.h"
#include "tests/support/zint_encoding.h"

namespace vantry::test {
namespace {

// The other fields of the spec keep their defaults. The helpers below take a spec by value and
// return the changed copy, so they nest inside the table rows, as in withCheck(spec(...)), without
// touching another row.
RenderSpec spec(std::uint32_t symbology, std::string data) {
    RenderSpec s;
    s.symbology = symbology;
    s.data = std::move(data);
    return s;
}

RenderSpec withCheck(RenderSpec s) {
    s.addCheckCharacter = true;
    return s;
}

RenderSpec fullAscii(RenderSpec s) {
    s.fullAscii = true;
    return s;
}

RenderSpec withAddOn(RenderSpec s, std::string addOn) {
    s.addOn = std::move(addOn);
    return s;
}

// Each test gets its own fixture object and so its own directory. The file helpers write a file
// there and return its full path, which the tests use twice: as an argument to the command, and as
// the prefix expected on the command's output lines.
class ScanCommandTest : public testing::Test {
protected:
    // Only joins the name to the directory and creates nothing, so the tests also use it to name
    // files that must be missing.
    std::string path(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }

    // Renders, saves and returns the path. Table tests pass the same name for each row, so a path
    // stays valid but its contents are those of the latest call.
    std::string symbolFile(const std::string& name, const RenderSpec& s) {
        writePng(render(s), path(name));
        return path(name);
    }

    std::string pictureFile(const std::string& name, const Picture& picture) {
        writePng(picture, path(name));
        return path(name);
    }

    // Binary mode keeps the bytes as given. The stream is a temporary, destroyed at the end of its
    // statement, so the file is flushed and closed before the path is returned and the command can
    // open it.
    std::string bytesFile(const std::string& name, const std::string& bytes) {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

    std::string blankFile(const std::string& name) { return pictureFile(name, Picture(200, 150)); }

    // QTemporaryDir removes the directory and its contents when the fixture is destroyed, so
    // nothing carries over from one test to the next.
    QTemporaryDir dir_;
};

// One row is one symbol, one set of options and the expected text line. When symbologyName is null
// the test takes its not-found branch and never reads text, which is why those rows leave both
// null.
struct OptionCase {
    const char* name;
    RenderSpec symbol;
    std::vector<std::string> options;
    const char* symbologyName;  // nullptr: nothing is found
    const char* text;
};

// Rows that share a symbol differ in options alone, so a changed result can be put down to the
// option. "Hi!" is drawn as the pairs H, +I, /A, which come out raw unless --code39-extended joins
// them again. For UPC-E 0123456 the last digit 6 means 12345 followed by 00006, and with number
// system 0 and check digit 5 that widens to 012345000065. VANTRYQ fails since VANTRY calls for P.
const OptionCase optionCases[] = {
    {"Code 39", spec(SYM_CODE39, "VANTRY-39"), {}, "Code 39", "VANTRY-39"},
    {"start and stop shown", spec(SYM_CODE39, "VANTRY-39"), {"--show-start-stop"}, "Code 39", "*VANTRY-39*"},
    {"Full ASCII off", fullAscii(spec(SYM_CODE39, "Hi!")), {}, "Code 39", "H+I/A"},
    {"Full ASCII on", fullAscii(spec(SYM_CODE39, "Hi!")), {"--code39-extended"}, "Code 39", "Hi!"},
    {"a control character is escaped", fullAscii(spec(SYM_CODE39, "A\tB")), {"--code39-extended"}, "Code 39",
     "A\\x09B"},
    // VANTRY: 31 + 10 + 23 + 29 + 27 + 34 = 154, 154 mod 43 = 25, the check character P.
    {"optional check character kept as data", withCheck(spec(SYM_CODE39, "VANTRY")), {}, "Code 39", "VANTRYP"},
    {"hiding needs verifying", withCheck(spec(SYM_CODE39, "VANTRY")), {"--hide-check-digit"}, "Code 39",
     "VANTRYP"},
    {"verified and shown", withCheck(spec(SYM_CODE39, "VANTRY")), {"--verify-check-digit"}, "Code 39", "VANTRYP"},
    {"verified and hidden", withCheck(spec(SYM_CODE39, "VANTRY")), {"--verify-check-digit", "--hide-check-digit"},
     "Code 39", "VANTRY"},
    {"a wrong check character fails verification", spec(SYM_CODE39, "VANTRYQ"), {"--verify-check-digit"}, nullptr,
     nullptr},
    {"EAN-13 check digit shown", spec(SYM_EAN13, "501234567890"), {}, "EAN-13", "5012345678900"},
    {"EAN-13 check digit hidden", spec(SYM_EAN13, "501234567890"), {"--hide-check-digit"}, "EAN-13",
     "501234567890"},
    {"UPC-E as it stands", spec(SYM_UPCE, "0123456"), {}, "UPC-E", "01234565"},
    {"UPC-E widened to UPC-A", spec(SYM_UPCE, "0123456"), {"--upce-to-upca"}, "UPC-E", "012345000065"},
    {"an add-on left unread", withAddOn(spec(SYM_EAN13, "978020137962"), "52495"), {}, "EAN-13", "9780201379624"},
    {"an add-on read", withAddOn(spec(SYM_EAN13, "978020137962"), "52495"), {"--add-ons"}, "EAN-13",
     "9780201379624 52495"},
    {"a UPC-E add-on read", withAddOn(spec(SYM_UPCE, "0123456"), "12"), {"--add-ons", "--upce-to-upca"}, "UPC-E",
     "012345000065 12"},
    {"Code 128 without its check character", spec(SYM_CODE128, "Vantry 128"), {"--hide-check-digit"}, "Code 128",
     "Vantry 128"},
    {"Interleaved 2 of 5", spec(SYM_I2OF5, "12345678"), {}, "Interleaved 25", "12345678"},
    {"symbology chosen", spec(SYM_CODE39, "VANTRY-39"), {"-s", "code39"}, "Code 39", "VANTRY-39"},
    {"symbology left out", spec(SYM_CODE39, "VANTRY-39"), {"--symbologies", "code128,ean13"}, nullptr, nullptr},
};

TEST_F(ScanCommandTest, OptionsShapeTheTextLine) {
    for (const OptionCase& c : optionCases) {
        SCOPED_TRACE(c.name);
        const std::string file = symbolFile("symbol.png", c.symbol);
        // The row's options are copied because the file has to be added after them, and the table
        // is const.
        std::vector<std::string> args = c.options;
        args.push_back(file);
        const ScanRun run = runScan(args);
        // A file without a barcode leaves standard output empty and puts its message on standard
        // error, with status 1. A read does the reverse. Checking both streams in both branches
        // catches a message sent to the wrong one.
        if (c.symbologyName == nullptr) {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, file + ": no barcode found\n");
        } else {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out, file + ": " + c.symbologyName + ": " + c.text + "\n");
            EXPECT_EQ(run.err, "");
        }
    }
}

TEST_F(ScanCommandTest, JsonGivesTextDataCornersAndDirection) {
    constexpr std::uint32_t kLeft = 150;
    constexpr std::uint32_t kTop = 90;
    const Picture symbol = render(spec(SYM_CODE39, "VANTRY-39"));
    const std::string upright = pictureFile("upright.png", placeOnCanvas(symbol, 900, 400, kLeft, kTop));
    // The symbol is mirrored before it is placed, so it fills the same box on the canvas as the
    // upright one and the corner limits below hold for both pictures.
    const std::string mirrored = pictureFile("mirrored.png", placeOnCanvas(mirror(symbol), 900, 400, kLeft, kTop));

    const ScanRun run = runScan({"--format", "json", "--show-start-stop", upright, mirrored});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 2u);
    // Indexed like files: the upright symbol is read forward and the mirrored one backward, with
    // the same text either way.
    const bool expectedForward[] = {true, false};
    const std::string files[] = {upright, mirrored};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(files[i]);
        const auto object = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(object["file"], files[i]);
        EXPECT_EQ(object["ok"], true);
        EXPECT_GE(object["seconds"].get<double>(), 0.0);
        ASSERT_EQ(object["results"].size(), 1u);
        const auto& result = object["results"][0];
        EXPECT_EQ(result["symbology"], "Code 39");
        // --show-start-stop adds the asterisks to the text only. The data field stays without
        // them, so the two fields must differ here.
        EXPECT_EQ(result["text"], "*VANTRY-39*");
        EXPECT_EQ(result["data"], "VANTRY-39");
        EXPECT_EQ(result["forward"], expectedForward[i]);
        // The corners lie on the bars, which start a quiet zone in from the symbol's edge.
        ASSERT_EQ(result["corners"].size(), 4u);
        for (const auto& corner : result["corners"]) {
            // The limits are the box the symbol was pasted into: x from 150 to 150 plus its width,
            // y from 90 to 90 plus its height. Corners given relative to the symbol rather than
            // the whole picture would start near 0 and fail.
            EXPECT_GE(corner[0].get<int>(), static_cast<int>(kLeft));
            EXPECT_LE(corner[0].get<int>(), static_cast<int>(kLeft + symbol.width));
            EXPECT_GE(corner[1].get<int>(), static_cast<int>(kTop));
            EXPECT_LE(corner[1].get<int>(), static_cast<int>(kTop + symbol.height));
        }
    }
}

// Each row is run twice, once for the plain text line and once as JSON, and line is the
// expectation for both.
struct AimCase {
    const char* name;
    RenderSpec symbol;
    std::vector<std::string> options;
    const char* aim;
    const char* line;  // the text output's SYMBOLOGY: TEXT, which the identifier leaves alone
};

// The Code 39 and Interleaved 2 of 5 rows show that the final digit follows the options and not
// just the symbology: 0 for a plain read, 1 when the check character is verified and shown, 3 when
// it is verified and hidden, and 4 for Code 39 Full ASCII. EAN-8 is the one EAN or UPC row with
// ]E4, the others give ]E0. Codabar's start and stop letters A and B are drawn but not expected in
// the text.
const AimCase aimCases[] = {
    {"Code 128", spec(SYM_CODE128, "Vantry 128"), {"--hide-check-digit"}, "]C0", "Code 128: Vantry 128"},
    {"Code 39", spec(SYM_CODE39, "VANTRY"), {}, "]A0", "Code 39: VANTRY"},
    {"Code 39 check verified", withCheck(spec(SYM_CODE39, "VANTRY")), {"--verify-check-digit"}, "]A1",
     "Code 39: VANTRYP"},
    {"Code 39 check verified and hidden", withCheck(spec(SYM_CODE39, "VANTRY")),
     {"--verify-check-digit", "--hide-check-digit"}, "]A3", "Code 39: VANTRY"},
    {"Code 39 Full ASCII", fullAscii(spec(SYM_CODE39, "Hi!")), {"--code39-extended"}, "]A4", "Code 39: Hi!"},
    {"Interleaved 2 of 5", spec(SYM_I2OF5, "12345678"), {}, "]I0", "Interleaved 25: 12345678"},
    // 1234567: 3 x (1 + 3 + 5 + 7) + (2 + 4 + 6) = 60, so the check digit is 0.
    {"Interleaved 2 of 5 check verified", withCheck(spec(SYM_I2OF5, "1234567")), {"--verify-check-digit"}, "]I1",
     "Interleaved 25: 12345670"},
    {"Interleaved 2 of 5 check verified and hidden", withCheck(spec(SYM_I2OF5, "1234567")),
     {"--verify-check-digit", "--hide-check-digit"}, "]I3", "Interleaved 25: 1234567"},
    {"EAN-13", spec(SYM_EAN13, "501234567890"), {}, "]E0", "EAN-13: 5012345678900"},
    {"EAN-8", spec(SYM_EAN8, "9638507"), {}, "]E4", "EAN-8: 96385074"},
    {"UPC-A", spec(SYM_UPCA, "03600029145"), {}, "]E0", "UPC-A: 036000291452"},
    {"UPC-E", spec(SYM_UPCE, "0123456"), {}, "]E0", "UPC-E: 01234565"},
    {"UPC-E widened", spec(SYM_UPCE, "0123456"), {"--upce-to-upca"}, "]E0", "UPC-E: 012345000065"},
    {"Codabar", spec(SYM_CODABAR, "A40156B"), {}, "]F0", "Codabar: 40156"},
    {"Code 11", spec(SYM_CODE11, "123-45"), {}, "]H0", "Code 11: 123-45"},
};

TEST_F(ScanCommandTest, JsonNamesTheAimIdentifierAndTheTextLineStaysAsItWas) {
    for (const AimCase& c : aimCases) {
        SCOPED_TRACE(c.name);
        const std::string file = symbolFile("symbol.png", c.symbol);
        std::vector<std::string> args = c.options;
        args.push_back(file);
        EXPECT_EQ(runScan(args).out, file + ": " + c.line + "\n");

        // Inserted at the front, so the same options and file are run again with nothing but the
        // output format changed.
        args.insert(args.begin(), "--format=json");
        const ScanRun json = runScan(args);
        ASSERT_EQ(json.status, 0) << json.err;
        const auto result = nlohmann::json::parse(json.out)["results"][0];
        EXPECT_EQ(result["aim"], c.aim);
        // Rebuilds the text line from the JSON fields, so the two formats cannot drift apart in
        // symbology name or text.
        EXPECT_EQ(c.line, result["symbology"].get<std::string>() + ": " + result["text"].get<std::string>());
    }
}

// Three Code 39 symbols one above the other.
Picture threeSymbols() {
    Picture canvas(700, 700);
    const char* data[] = {"ALPHA", "BRAVO", "CHARLIE"};
    // The tops lie at 30, 250 and 470, so the symbols stay apart as long as each is under 220
    // pixels high, and the last has 230 rows left on the canvas.
    for (std::uint32_t i = 0; i < 3; ++i) paste(canvas, render(spec(SYM_CODE39, data[i])), 40, 30 + 220 * i);
    return canvas;
}

// Cuts a prefix of fixed length from each line without comparing it, so it suits output where each
// line is for this file and is Code 39. A line shorter than the prefix makes substr throw and
// fails the test. The set makes the comparison independent of the order in which symbols are
// found.
std::set<std::string> textsOf(const std::string& out, const std::string& file) {
    std::set<std::string> texts;
    for (const std::string& line : linesOf(out)) texts.insert(line.substr((file + ": Code 39: ").size()));
    return texts;
}

TEST_F(ScanCommandTest, CountSetsHowManyBarcodesAreWanted) {
    const std::string file = pictureFile("three.png", threeSymbols());
    // Without --count, one barcode is reported even though the picture holds three. The test does
    // not fix which of them it is.
    const ScanRun one = runScan({file});
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(linesOf(one.out).size(), 1u);

    const ScanRun all = runScan({"--count", "3", file});
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(textsOf(all.out, file), (std::set<std::string>{"ALPHA", "BRAVO", "CHARLIE"}));

    // Asking for five when there are three is no failure: the count is an upper limit, so the
    // three are reported and the status stays 0.
    const ScanRun more = runScan({"-n", "5", file});
    EXPECT_EQ(more.status, 0);
    EXPECT_EQ(textsOf(more.out, file), (std::set<std::string>{"ALPHA", "BRAVO", "CHARLIE"}));
}

TEST_F(ScanCommandTest, RegionLimitsTheSearchAndKeepsImageCoordinates) {
    // LEFT starts at x = 20 and RIGHT at 580, so a region from 560 leaves the start of LEFT
    // outside and takes in the start of RIGHT. The error text checked at the end spells this
    // number out and must change with it.
    constexpr int kRegionX = 560;
    Picture canvas(1100, 300);
    paste(canvas, render(spec(SYM_CODE39, "LEFT")), 20, 50);
    paste(canvas, render(spec(SYM_CODE39, "RIGHT")), 580, 50);
    const std::string wide = pictureFile("wide.png", canvas);
    const std::string narrow = symbolFile("narrow.png", spec(SYM_CODE39, "NARROW"));

    const ScanRun run = runScan({"--format", "json", "--region", std::to_string(kRegionX) + ",0,539,299", wide, narrow});
    // Status 2 although the first file gave a barcode, because the region does not fit the second
    // one. Both files still get their JSON line, in the order given.
    EXPECT_EQ(run.status, 2);
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 2u);
    const auto found = nlohmann::json::parse(lines[0]);
    ASSERT_EQ(found["results"].size(), 1u);
    EXPECT_EQ(found["results"][0]["data"], "RIGHT");
    // Coordinates counted from the region's own corner would put RIGHT's left edge near 20.
    // Counted from the image's corner, they are all at least 560.
    for (const auto& corner : found["results"][0]["corners"]) EXPECT_GE(corner[0].get<int>(), kRegionX);

    // The region starts beyond the narrow image's last column: an error for that file alone.
    const auto rejected = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(rejected["file"], narrow);
    EXPECT_EQ(rejected["ok"], false);
    EXPECT_NE(rejected["error"].get<std::string>().find("region 560,0,539,299"), std::string::npos);
}

TEST_F(ScanCommandTest, ExitStatusSaysWhatWasFound) {
    const std::string symbol = symbolFile("symbol.png", spec(SYM_CODE39, "FOUND"));
    const std::string blank = blankFile("blank.png");
    // This path is never written, so it stands for a file that cannot be opened.
    const std::string missing = path("missing.png");
    // The rows fix which status wins when files differ. A failure to read gives 2 whatever the
    // other files hold, otherwise one barcode anywhere gives 0, and 1 is left for runs where files
    // were read and nothing was found.
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {"a barcode", {symbol}, 0},
        {"nothing", {blank}, 1},
        {"nothing in one file, a barcode in another", {blank, symbol}, 0},
        {"a barcode and a file that cannot be read", {symbol, missing}, 2},
        {"nothing and a file that cannot be read", {blank, missing}, 2},
        {"a usage error", {"--count", "many", symbol}, 2},
        {"help", {"--help"}, 0},
        {"version", {"--version"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runScan(c.args).status, c.status);
    }
}

TEST_F(ScanCommandTest, AUsageErrorNamesTheOptionAndScansNothing) {
    const std::string symbol = symbolFile("symbol.png", spec(SYM_CODE39, "FOUND"));
    // The file on the command line holds a readable symbol, so the empty standard output shows
    // that the bad option stopped the run before any scanning.
    const ScanRun run = runScan({"--jobs", "none", symbol});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("--jobs: 'none'"), std::string::npos) << run.err;
}

// A PNG whose header claims 100000 x 100000 8-bit grey pixels, with a little
// compressed data: each chunk is length, type, data and its CRC.
std::string pngClaiming100000Square() {
    // The pieces contain zero bytes, at which a plain string literal would be cut off, so each is
    // built with its length. That length must follow any edit: the second piece is 4 bytes of
    // length, 4 of type, 13 of data and 4 of CRC, 25 in all, and the third is 4 + 4 + 12 + 4 = 24.
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           std::string("\x00\x00\x00\x0d" "IHDR" "\x00\x01\x86\xa0\x00\x01\x86\xa0\x08\x00\x00\x00\x00"
                       "\x8d\x39\x54\x14", 25) +
           std::string("\x00\x00\x00\x0c" "IDAT" "\x78\x9c\x63\x60\xa0\x0c\x00\x00\x00\x40\x00\x01"
                       "\xb7\x34\x7c\xef", 24) +
           std::string("\x00\x00\x00\x00" "IEND" "\xae\x42\x60\x82", 12);
}

TEST_F(ScanCommandTest, FilesThatCannotBeReadAreReportedAndTheOthersStillScanned) {
    const std::string symbol = symbolFile("symbol.png", spec(SYM_CODE39, "STILL-READ"));
    std::string whole;
    {
        // The valid PNG is read back whole so that half of it can be written as the truncated
        // file, which keeps a genuine signature and start.
        std::ifstream in(symbol, std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    // message is a fragment looked for inside the error, so the wording around it may change
    // without breaking the test.
    const struct {
        std::string file;
        const char* message;
    } bad[] = {
        {bytesFile("notes.png", "shopping list: milk, bread\n"), "not an image"},
        {bytesFile("truncated.png", whole.substr(0, whole.size() / 2)), "truncated"},
        {bytesFile("empty.png", ""), "empty"},
        {bytesFile("bomb.png", pngClaiming100000Square()), "100000 x 100000 pixels"},
    };
    std::vector<std::string> args;
    for (const auto& b : bad) args.push_back(b.file);
    // The good file goes last, so its result shows that four failures before it did not end the
    // run.
    args.push_back(symbol);

    const ScanRun text = runScan(args);
    EXPECT_EQ(text.status, 2);
    EXPECT_EQ(text.out, symbol + ": Code 39: STILL-READ\n");
    for (const auto& b : bad) {
        const std::string start = b.file + ": error: ";
        // Standard error holds a line for each bad file. The line is found by its own path and cut
        // at the newline, so that a message belonging to another file cannot satisfy the check.
        const auto at = text.err.find(start);
        ASSERT_NE(at, std::string::npos) << text.err;
        const std::string line = text.err.substr(at, text.err.find('\n', at) - at);
        EXPECT_NE(line.find(b.message), std::string::npos) << line;
    }

    args.insert(args.begin(), "--format=json");
    const ScanRun json = runScan(args);
    EXPECT_EQ(json.status, 2);
    const std::vector<std::string> lines = linesOf(json.out);
    // In JSON, failures are reported on standard output too: four error objects and then the one
    // result, in argument order. This is why the lines can be matched to bad by index.
    ASSERT_EQ(lines.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto object = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(object["file"], bad[i].file);
        EXPECT_EQ(object["ok"], false);
        EXPECT_NE(object["error"].get<std::string>().find(bad[i].message), std::string::npos);
    }
    EXPECT_EQ(nlohmann::json::parse(lines[4])["results"][0]["text"], "STILL-READ");
}

// Reading a bitmap needs neither a GUI platform nor fonts: with the font
// configuration missing, whose loading fontconfig would complain about on
// standard error, the command reads as ever and says nothing more.
TEST_F(ScanCommandTest, ABitmapIsReadWithoutLoadingFonts) {
    const std::string file = symbolFile("symbol.png", spec(SYM_CODE39, "NO-FONTS"));
    // The second argument sets environment variables for the command. The configuration path it
    // names is never created.
    const ScanRun run = runScan({file}, {{"FONTCONFIG_FILE", path("missing-fonts.conf")}});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, file + ": Code 39: NO-FONTS\n");
    EXPECT_EQ(run.err, "");
}

// The libraries the dynamic loader, asked to report them (LD_DEBUG=files),
// says were loaded after start-up, other than the command's own Qt module.
std::string pluginsLoaded(const std::string& loaderReport) {
    std::string plugins;
    std::size_t start = 0;
    while (start < loaderReport.size()) {
        // On a last line without a newline, find returns npos and min brings it down to the end of
        // the report. start then becomes one more than the size, and the loop ends.
        const std::size_t end = std::min(loaderReport.find('\n', start), loaderReport.size());
        const std::string line = loaderReport.substr(start, end - start);
        // A line counts when it reports a dynamic load and does not mention the command's own Qt
        // module. An empty result therefore means no other library was loaded.
        if (line.find("dynamically loaded") != std::string::npos && line.find("vantry-scan-qt") == std::string::npos) {
            plugins += line + "\n";
        }
        start = end + 1;
    }
    return plugins;
}

// The formats Qt reads without a plugin are read without loading any: the
// dynamic loader, asked to, lists every library loaded after start-up.
TEST_F(ScanCommandTest, BuiltInFormatsAreReadWithoutLoadingImagePlugins) {
    const Picture symbol = render(spec(SYM_CODE39, "BUILT-IN"));
    // A binary PGM is a short text header followed directly by the samples, one byte each for a
    // maximum of 255. The pixels are appended as they are stored, so this relies on exactly width
    // times height bytes without row padding.
    std::string pgm = "P5\n" + std::to_string(symbol.width) + " " + std::to_string(symbol.height) + "\n255\n";
    pgm.append(symbol.pixels.begin(), symbol.pixels.end());
    struct Case {
        const char* name;
        std::string file;
    };
    // The last row puts PNG bytes under a .jpg name. It passes if the contents choose the reader,
    // while going by the name could bring in a plugin.
    const Case cases[] = {
        {"PNG", pictureFile("symbol.png", symbol)},
        {"PGM", bytesFile("symbol.pgm", pgm)},
        {"PNG named otherwise", pictureFile("symbol.jpg", symbol)},
    };
    for (const Case& c : cases) {
        // LD_DEBUG makes the loader write its report to standard error, so err is not empty here
        // and is filtered through pluginsLoaded instead of being compared directly.
        const ScanRun run = runScan({c.file}, {{"LD_DEBUG", "files"}});
        EXPECT_EQ(run.status, 0) << c.name;
        EXPECT_EQ(run.out, c.file + ": Code 39: BUILT-IN\n") << c.name;
        EXPECT_EQ(pluginsLoaded(run.err), "") << c.name;
    }
}

// zint writes EMF; each symbology's EMF reads with the text of the same
// symbol as a PNG, named on the command line or found in a folder.
TEST_F(ScanCommandTest, ZintEmfOfEverySymbologyReadsAsItsPngDoes) {
    const RenderSpec specs[] = {
        spec(SYM_CODE128, "EMF-128"), spec(SYM_CODE39, "EMF-39"),   spec(SYM_I2OF5, "24681357"),
        spec(SYM_EAN13, "871125300120"), spec(SYM_EAN8, "5512345"), spec(SYM_CODABAR, "B8675309C"),
        spec(SYM_CODE11, "8-67-5309"),   spec(SYM_UPCA, "72527273070"), spec(SYM_UPCE, "0765432"),
    };
    // The folder must exist before the EMFs are written. It holds nothing but them, with the PNGs
    // one level up, so scanning the folder yields exactly the EMF lines.
    ASSERT_TRUE(QDir(QString::fromStdString(path(""))).mkdir("emf"));
    std::vector<std::string> emfs;
    std::vector<std::string> pngs;
    for (std::size_t i = 0; i < std::size(specs); ++i) {
        const std::string name = "symbol" + std::to_string(i);
        emfs.push_back(path("emf/" + name + ".emf"));
        zint::writeFile(specs[i], emfs.back());
        pngs.push_back(symbolFile(name + ".png", specs[i]));
    }
    // The PNG run supplies the expected text, so no check digits or start characters need spelling
    // out here. It must succeed and give one line per file before its lines can be paired with the
    // EMFs.
    const ScanRun fromPng = runScan(pngs);
    ASSERT_EQ(fromPng.status, 0) << fromPng.err;
    const std::vector<std::string> lines = linesOf(fromPng.out);
    ASSERT_EQ(lines.size(), pngs.size()) << fromPng.out;
    std::string expected;
    // Swaps the path at the front of each PNG line for the matching EMF path and keeps the rest,
    // so ".../symbol0.png: TEXT" becomes ".../emf/symbol0.emf: TEXT".
    for (std::size_t i = 0; i < pngs.size(); ++i) expected += emfs[i] + lines[i].substr(pngs[i].size()) + "\n";
    const ScanRun named = runScan(emfs);
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.out, expected);
    // The same string is expected from the folder, so the order counts as well. With nine specs
    // the numbers are single digits and index order equals plain name order. A tenth added after
    // them would break that, as symbol10 sorts before symbol2.
    const ScanRun folder = runScan({path("emf")});
    EXPECT_EQ(folder.status, 0) << folder.err;
    EXPECT_EQ(folder.out, expected);
}

// A metafile the loader cannot draw is reported with the loader's message.
TEST_F(ScanCommandTest, AnUndrawableMetafileIsReportedWithTheLoadersMessage) {
    // The bytes are taken without any drawing call on the writer, which gives a metafile with
    // bounds but no content.
    EmfWriter emf({0, 0, 100, 100}, {0, 0, 3000, 3000});
    const std::string file = bytesFile("nothing.emf", emf.bytes());
    const ScanRun run = runScan({file});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, file + ": error: the EMF or WMF metafile cannot be read (it draws nothing)\n");
}

// The SVG reader lays out text, which needs a GUI application object even
// though nothing is shown.
TEST_F(ScanCommandTest, AnImageWithTextIsReadWithoutADisplay) {
    // SVG support comes from a Qt plugin that may not be installed, and without it the command
    // could not read the file either.
    if (!QImageReader::supportedImageFormats().contains("svg")) GTEST_SKIP() << "no SVG reader here";
    const std::string file = bytesFile("label.svg",
                                       R"(<svg xmlns="http://www.w3.org/2000/svg" width="240" height="120">)"
                                       R"(<rect width="240" height="120" fill="white"/>)"
                                       R"(<text x="20" y="60" font-size="20">Best before</text></svg>)");
    // Giving the file twice with two jobs lets both copies be laid out at the same time. The empty
    // variables hide any display the test itself is run under.
    const ScanRun run = runScan({"-j", "2", file, file}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    // Status 1 and not 2 is the point: the image was read and merely holds no barcode.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, file + ": no barcode found\n" + file + ": no barcode found\n");
}

TEST_F(ScanCommandTest, ParallelJobsKeepTheInputOrder) {
    constexpr int kFiles = 12;
    std::vector<std::string> files;
    std::vector<std::string> expectedOut;
    std::vector<std::string> expectedErr;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "file" + std::to_string(i) + ".png";
        // Of the twelve files, 3 and 8 are blank, 4 and 9 are missing and the other eight hold a
        // symbol. Results, empty files and errors are thus interleaved, and each kind occurs more
        // than once.
        if (i % 5 == 3) {
            files.push_back(blankFile(name));
            expectedErr.push_back(files.back() + ": no barcode found");
        } else if (i % 5 == 4) {
            files.push_back(path("missing" + std::to_string(i) + ".png"));
            expectedErr.push_back(files.back() + ": error: no such file");
        } else {
            // Early files are larger, so they tend to finish after later ones.
            const std::uint32_t size = 1400 - 60 * static_cast<std::uint32_t>(i);
            const std::string data = "FILE-" + std::to_string(i);
            files.push_back(pictureFile(name, placeOnCanvas(render(spec(SYM_CODE39, data)), size, size, 30, 30)));
            expectedOut.push_back(files.back() + ": Code 39: " + data);
        }
    }
    std::vector<std::string> args = {"--jobs", "4"};
    args.insert(args.end(), files.begin(), files.end());
    const ScanRun text = runScan(args);
    EXPECT_EQ(text.status, 2);
    // Each stream is compared as a whole list, so order and number of lines both count. The order
    // between the two streams is not checked, as they are captured separately.
    EXPECT_EQ(linesOf(text.out), expectedOut);
    EXPECT_EQ(linesOf(text.err), expectedErr);

    // Here the option comes after the file names and must still be recognised as one.
    args.push_back("--format=json");
    const ScanRun json = runScan(args);
    const std::vector<std::string> lines = linesOf(json.out);
    // JSON gives a line for each input, blank and missing ones included, so position i must name
    // file i.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kFiles));
    for (int i = 0; i < kFiles; ++i) EXPECT_EQ(nlohmann::json::parse(lines[i])["file"], files[i]);
}

TEST_F(ScanCommandTest, ProfileStartsFromTheDesktopApplicationsOptions) {
    const QString profileDir = dir_.filePath("config/Local AppWizard-Generated Applications");
    ASSERT_TRUE(QDir().mkpath(profileDir));
    {
        // The inner scope closes the stream, so the settings are on disk before the command is
        // started.
        std::ofstream ini((profileDir + "/Vantry.ini").toStdString());
        ini << "[Settings]\nBarcodeTypes=2\nLinearShowStartStop=1\n";
    }
    // Points the settings lookup into the temporary directory, so a profile belonging to whoever
    // runs the tests has no influence.
    const std::vector<std::pair<std::string, std::string>> environment = {
        {"XDG_CONFIG_HOME", dir_.filePath("config").toStdString()}};
    const std::string code39 = symbolFile("code39.png", spec(SYM_CODE39, "PROFILE"));
    const std::string code128 = symbolFile("code128.png", spec(SYM_CODE128, "PROFILE"));

    EXPECT_EQ(runScan({"--profile", code39}, environment).out, code39 + ": Code 39: *PROFILE*\n");
    // Same environment, no --profile: the asterisks are gone, so the saved settings apply only
    // when asked for.
    EXPECT_EQ(runScan({code39}, environment).out, code39 + ": Code 39: PROFILE\n");
    // The saved mask holds Code 39 alone ...
    EXPECT_EQ(runScan({"--profile", code128}, environment).status, 1);
    // ... and options on the command line apply on top of the profile.
    const ScanRun chosen = runScan({"--profile", "-s", "code128", "--hide-check-digit", code128}, environment);
    EXPECT_EQ(chosen.status, 0);
    EXPECT_EQ(chosen.out, code128 + ": Code 128: PROFILE\n");
}

TEST_F(ScanCommandTest, HelpListsTheOptionsAndVersionNamesTheCommand) {
    const ScanRun help = runScan({"--help"});
    EXPECT_NE(help.out.find("Usage: vantry-scan [OPTIONS] FILE..."), std::string::npos);
    EXPECT_NE(help.out.find("--symbologies LIST"), std::string::npos);
    EXPECT_NE(help.out.find("AIM symbology identifiers"), std::string::npos);
    EXPECT_NE(help.out.find("EMF and WMF"), std::string::npos);
    const ScanRun version = runScan({"--version"});
    // rfind with position 0 can match only at the very start, so this is a starts-with test that
    // leaves the version itself open.
    EXPECT_EQ(version.out.rfind("vantry-scan ", 0), 0u);
}

// The data are written with their application identifiers in square brackets, such as [01], and
// the flag tells the renderer to treat them as GS1.
RenderSpec gs1(std::string data) {
    RenderSpec s = spec(SYM_CODE128, std::move(data));
    s.gs1 = true;
    return s;
}

// START C, FNC1, 01, 12, the check character 39 (G), stop: a GS1-128
// symbol whose (01) field ends after two digits, which zint will not make.
Picture shortGs1Symbol() {
    constexpr std::uint32_t kModule = 3;
    // The check character is the start value plus each value times its position, modulo 103: 105 +
    // 102 x 1 + 1 x 2 + 12 x 3 = 245, and 245 mod 103 = 39. Changing any value before it means
    // working it out again, or the symbol will not read.
    const std::uint8_t values[] = {105, 102, 1, 12, 39, kCode128Stop};
    std::vector<std::uint32_t> widths;
    for (const std::uint8_t value : values) {
        // A table entry is a number whose decimal digits are the widths of successive bars and
        // spaces in modules. Turning it into text gives them one by one, so a digit 2 becomes an
        // element 6 pixels wide.
        const std::string pattern = std::to_string(kCode128Patterns[value]);
        for (const char modules : pattern) widths.push_back(static_cast<std::uint32_t>(modules - '0') * kModule);
    }
    widths.push_back(2 * kModule);  // the stop's final bar
    return drawElements(widths, 60, 10 * kModule);
}

TEST_F(ScanCommandTest, Gs1DataAsReadAndAsElementStrings) {
    const std::string carton = symbolFile("carton.png", gs1("[01]09501101530003[10]AB12[21]XYZ"));
    const std::string shortField = pictureFile("short.png", shortGs1Symbol());
    const std::string plain = symbolFile("plain.png", spec(SYM_CODE128, "0109501101530003"));

    // Field (10) varies in length and needs a separator before (21), which is read as the
    // character 1D and shown escaped. Field (01) has a fixed 14 digits and is followed directly by
    // (10).
    const ScanRun asRead = runScan({"--hide-check-digit", carton, shortField});
    EXPECT_EQ(asRead.status, 0) << asRead.err;
    EXPECT_EQ(asRead.out, carton + ": Code 128: 010950110153000310AB12\\x1D21XYZ\n" + shortField +
                              ": Code 128: 0112\n");
    EXPECT_EQ(asRead.err, "");

    // Without --hide-check-digit the check character shows wherever the text is left as read: G
    // for the short symbol and O for the plain one. The plain digits sum to 665 with their
    // weights, and 665 mod 103 = 47, which is O. The carton's element strings leave it out.
    const ScanRun elements = runScan({"--gs1-text", carton, shortField, plain});
    EXPECT_EQ(elements.status, 0) << elements.err;
    EXPECT_EQ(elements.out, carton + ": Code 128: (01)09501101530003(10)AB12(21)XYZ\n" + shortField +
                                ": Code 128: 0112G\n" + plain + ": Code 128: 0109501101530003O\n");
    // Data that cannot be split into fields are a warning and not an error: the status stays 0 and
    // the text is still printed. The plain symbol is not GS1 and gets no warning.
    EXPECT_EQ(elements.err, shortField +
                                ": warning: GS1 data not in element strings (field (01) needs 14 characters), "
                                "text left as read\n");

    const ScanRun json = runScan({"--format", "json", "--gs1-text", carton, plain});
    EXPECT_EQ(json.status, 0) << json.err;
    const std::vector<std::string> lines = linesOf(json.out);
    ASSERT_EQ(lines.size(), 2u);
    const auto cartonResult = nlohmann::json::parse(lines[0])["results"][0];
    EXPECT_EQ(cartonResult["gs1"], true);
    EXPECT_EQ(cartonResult["aim"], "]C1");
    EXPECT_EQ(cartonResult["text"], "(01)09501101530003(10)AB12(21)XYZ");
    // The data keep the symbol's check character, value 71 (g).
    EXPECT_EQ(cartonResult["data"], "010950110153000310AB12\x1D" "21XYZg");
    // The plain symbol starts with the same digits as the carton but is not GS1, so neither the
    // flag nor the identifier may be inferred from the digits.
    EXPECT_EQ(nlohmann::json::parse(lines[1])["results"][0]["gs1"], false);
    EXPECT_EQ(nlohmann::json::parse(lines[1])["results"][0]["aim"], "]C0");
}

}  // namespace
}  // namespace vantry::test
