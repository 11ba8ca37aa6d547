// Code 39 read end to end through the reader: rendered symbols at every scan
// direction and between them, mirrored, several per image, and the scan's
// entry rules.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/scan.h"

namespace vantry {
namespace {

using test::optionsFor;
using test::placedAndRotated;
using test::Read;
using test::render;
using test::RenderSpec;
using test::scan;

test::Picture code39(const std::string& data, std::uint32_t module = 3, std::uint32_t height = 60) {
    RenderSpec spec;
    spec.symbology = SYM_CODE39;
    spec.data = data;
    spec.moduleWidth = module;
    spec.barHeight = height;
    return render(spec);
}

// The symbol's corners in the rotated picture: where the first and last bars
// of the upright symbol (x from left to right, y top to bottom) end up.
// How far p lies outside the symbol's bars, across the bars (first) and along them (second).
std::pair<double, double> outsideSymbol(Point p, const test::Picture& upright, const test::Picture& rotated,
                                        double degrees) {
    // Map p back into the upright picture and measure how far outside the symbol it lies.
    const double r = degrees * M_PI / 180.0;
    const double dx = p.x + 0.5 - rotated.width / 2.0;
    const double dy = p.y + 0.5 - rotated.height / 2.0;
    const double ux = dx * std::cos(r) - dy * std::sin(r) + upright.width / 2.0;
    const double uy = dx * std::sin(r) + dy * std::cos(r) + upright.height / 2.0;
    const double outX = std::max({0.0, 40.0 + 30.0 - ux, ux - (upright.width - 40.0 - 30.0)});
    const double outY = std::max({0.0, 40.0 + 30.0 - uy, uy - (upright.height - 40.0 - 30.0)});
    return {outX, outY};
}

TEST(ScanCode39, ReadsAtEveryDirectionAndBetween) {
    const test::Picture symbol = code39("VANTRY-39");
    std::vector<double> angles;
    for (int a = 0; a < 360; a += 5) angles.push_back(a);
    for (double a : {12.5, 47.0, 133.0, 171.0, 212.0, 289.5}) angles.push_back(a);
    for (double degrees : angles) {
        const test::Picture picture = placedAndRotated(symbol, degrees);
        const auto reads = scan(picture, optionsFor(SYM_ALL));
        ASSERT_EQ(reads.size(), 1u) << degrees << " degrees";
        EXPECT_EQ(reads[0].symbology, SYM_CODE39) << degrees;
        EXPECT_EQ(reads[0].text, "VANTRY-39") << degrees;
        EXPECT_EQ(reads[0].barCount, 55u) << degrees;
    }
}

TEST(ScanCode39, CornersLieAroundTheSymbolInOutlineOrder) {
    const test::Picture symbol = code39("CORNERS", 3, 80);
    const test::Picture placed = placedAndRotated(symbol, 0);
    for (double degrees : {0.0, 30.0, 90.0, 135.0, 200.0}) {
        const test::Picture picture = placedAndRotated(symbol, degrees);
        const auto reads = scan(picture, optionsFor(SYM_CODE39));
        ASSERT_EQ(reads.size(), 1u) << degrees;
        const auto& c = reads[0].corners;
        // Probes reach one 10-pixel step past the bar ends; across the bars
        // the corners sit on the first and last edge, give or take the slope estimate.
        for (const Point& corner : c) {
            const auto [across, along] = outsideSymbol(corner, placed, picture, degrees);
            EXPECT_LE(across, 6.0) << degrees << " degrees: corner " << corner.x << "," << corner.y;
            EXPECT_LE(along, 10.0 + 8.0) << degrees << " degrees: corner " << corner.x << "," << corner.y;
        }
        // c0-c1 and c2-c3 run along the symbol, c0-c2 and c1-c3 along the bars.
        const double along = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y);
        const double across = std::hypot(c[2].x - c[0].x, c[2].y - c[0].y);
        const double symbolLength = symbol.width - 2.0 * 30.0;
        EXPECT_NEAR(along, symbolLength, 12.0) << degrees;
        EXPECT_NEAR(across, 80.0, 22.0) << degrees;
    }
}

TEST(ScanCode39, MirroredSymbolReadsBackward) {
    const test::Picture symbol = code39("MIRROR");
    const auto upright = scan(placedAndRotated(symbol, 0), optionsFor(SYM_CODE39));
    const auto mirrored = scan(placedAndRotated(test::mirror(symbol), 0), optionsFor(SYM_CODE39));
    ASSERT_EQ(upright.size(), 1u);
    ASSERT_EQ(mirrored.size(), 1u);
    EXPECT_TRUE(upright[0].forward);
    EXPECT_FALSE(mirrored[0].forward);
    EXPECT_EQ(mirrored[0].text, "MIRROR");
}

TEST(ScanCode39, OptionsShapeTheText) {
    struct Case {
        const char* name;
        const char* data;
        bool fullAscii, check;
        std::uint8_t verify, show, startStop, extended;
        const char* text;
    };
    const Case cases[] = {
        {"plain", "ABC", false, false, 0, 1, 0, 0, "ABC"},
        {"start and stop shown", "ABC", false, false, 0, 1, 1, 0, "*ABC*"},
        {"check verified and shown", "CODE39", false, true, 1, 1, 0, 0, "CODE39W"},
        {"check verified and hidden", "CODE39", false, true, 1, 0, 0, 0, "CODE39"},
        {"check unverified is data", "CODE39", false, true, 0, 0, 0, 0, "CODE39W"},
        {"full ascii", "ab$", true, false, 0, 1, 0, 1, "ab$"},
        {"full ascii off shows pairs", "ab", true, false, 0, 1, 0, 0, "+A+B"},
    };
    for (const Case& c : cases) {
        RenderSpec spec;
        spec.data = c.data;
        spec.fullAscii = c.fullAscii;
        spec.addCheckCharacter = c.check;
        DecodeOptions options = optionsFor(SYM_CODE39);
        options.verifyCheckDigit = c.verify;
        options.showCheckDigit = c.show;
        options.showStartStop = c.startStop;
        options.code39Extended = c.extended;
        const auto reads = scan(placedAndRotated(render(spec), 20), options);
        ASSERT_EQ(reads.size(), 1u) << c.name;
        EXPECT_EQ(reads[0].text, c.text) << c.name;
    }
}

// Symbols laid out on one canvas, each rotated differently.
test::Picture severalSymbols(const std::vector<std::string>& texts) {
    test::Picture canvas(900, 700);
    const std::int32_t spots[][2] = {{40, 40}, {420, 300}, {60, 430}};
    const double angles[] = {0, 25, 90};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const test::Picture symbol = test::rotate(code39(texts[i], 2, 50), angles[i]);
        for (std::uint32_t y = 0; y < symbol.height; ++y)
            for (std::uint32_t x = 0; x < symbol.width; ++x) {
                const auto cx = static_cast<std::uint32_t>(spots[i][0]) + x;
                const auto cy = static_cast<std::uint32_t>(spots[i][1]) + y;
                if (cx < canvas.width && cy < canvas.height)
                    canvas.at(cx, cy) = std::min(canvas.at(cx, cy), symbol.at(x, y));
            }
    }
    return canvas;
}

TEST(ScanCode39, FindsSeveralSymbolsWhenAskedFor) {
    const test::Picture two = severalSymbols({"FIRST", "SECOND"});
    const test::Picture three = severalSymbols({"FIRST", "SECOND", "THIRD"});
    for (auto [picture, wanted] : {std::pair{&two, 2u}, std::pair{&three, 3u}}) {
        const auto reads = scan(*picture, optionsFor(SYM_CODE39, wanted));
        ASSERT_EQ(reads.size(), wanted);
        std::vector<std::string> texts;
        for (const Read& r : reads) texts.push_back(r.text);
        std::sort(texts.begin(), texts.end());
        std::vector<std::string> expected = wanted == 2 ? std::vector<std::string>{"FIRST", "SECOND"}
                                                        : std::vector<std::string>{"FIRST", "SECOND", "THIRD"};
        EXPECT_EQ(texts, expected);
    }
}

TEST(ScanCode39, OneWantedLeavesEveryImageUntouched) {
    const test::Picture picture = severalSymbols({"FIRST", "SECOND"});
    GreyImage image;
    picture.toGrey(image);
    Reader reader;
    reader.setOptions(optionsFor(SYM_CODE39, 1));
    ResultList results;
    ASSERT_EQ(reader.decode(image, results), READER_OK);
    ASSERT_EQ(results.count(), 1u);
    const GreyImage& working = reader.workingImage();
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        ASSERT_EQ(image.pixels[i], picture.pixels[i]);
        ASSERT_EQ(working.pixels[i], picture.pixels[i]);
    }
    // With two wanted the working copy is painted, the caller's image is not.
    reader.setOptions(optionsFor(SYM_CODE39, 2));
    results.clear();
    ASSERT_EQ(reader.decode(image, results), READER_OK);
    EXPECT_EQ(results.count(), 2u);
    bool painted = false;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        ASSERT_EQ(image.pixels[i], picture.pixels[i]);
        painted = painted || working.pixels[i] != picture.pixels[i];
    }
    EXPECT_TRUE(painted);
}

TEST(ScanCode39, RegionReadsReportCallerCoordinates) {
    const test::Picture symbol = code39("REGION", 2, 50);
    const test::Picture picture = test::placeOnCanvas(symbol, 800, 400, 400, 250);
    const auto whole = scan(picture, optionsFor(SYM_CODE39));
    ASSERT_EQ(whole.size(), 1u);
    const Region region{350, 200, 440, 190};
    const auto cropped = scan(picture, optionsFor(SYM_CODE39), &region);
    ASSERT_EQ(cropped.size(), 1u);
    EXPECT_EQ(cropped[0].text, "REGION");
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(cropped[0].corners[i].x, whole[0].corners[i].x, 6) << i;
        EXPECT_NEAR(cropped[0].corners[i].y, whole[0].corners[i].y, 6) << i;
        EXPECT_GE(cropped[0].corners[i].x, 350);
        EXPECT_GE(cropped[0].corners[i].y, 200);
    }
}

TEST(ScanCode39, EntryRules) {
    const test::Picture symbol = code39("ENTRY", 2, 50);
    const test::Picture picture = placedAndRotated(symbol, 0);
    EXPECT_EQ(scan(picture, optionsFor(0)).size(), 0u) << "no symbology bit";
    EXPECT_EQ(scan(picture, optionsFor(0x200)).size(), 0u) << "only a bit beyond the nine";
    EXPECT_EQ(scan(picture, optionsFor(SYM_CODE39 | 0x200)).size(), 1u);

    const test::Picture narrow = test::placeOnCanvas(symbol, 59, picture.height, -20, 40);
    EXPECT_EQ(scan(narrow, optionsFor(SYM_ALL)).size(), 0u) << "59 pixels wide";

    // barcodesToFind 0 sweeps only direction 0: a vertical symbol is not found.
    EXPECT_EQ(scan(picture, optionsFor(SYM_CODE39, 0)).size(), 1u);
    EXPECT_EQ(scan(placedAndRotated(symbol, 90), optionsFor(SYM_CODE39, 0)).size(), 0u);
}

TEST(ScanCode39, UntracedCornersAreTheEndsOfTheTwoReadingLines) {
    const test::Picture symbol = code39("LINES", 3, 60);
    const test::Picture picture = placedAndRotated(symbol, 0);
    DecodeOptions options = optionsFor(SYM_CODE39);
    options.traceOutline = 0;
    const auto reads = scan(picture, options);
    ASSERT_EQ(reads.size(), 1u);
    const auto& c = reads[0].corners;
    EXPECT_EQ(c[0].y, c[1].y) << "c0 and c1 on the reading line";
    EXPECT_EQ(c[2].y, c[3].y) << "c2 and c3 on the confirming line";
    EXPECT_EQ(std::abs(c[2].y - c[0].y), 7);
    EXPECT_EQ(c[0].x, 40 + 30 - 1) << "a sharp edge ties; the earlier sample takes it";
}

TEST(ScanCode39, ASymbolTooShortForTwoLinesIsNotReported) {
    const test::Picture symbol = code39("SHORT", 3, 5);
    EXPECT_EQ(scan(placedAndRotated(symbol, 0), optionsFor(SYM_CODE39)).size(), 0u);
}

TEST(ScanCode39, SameReaderTwiceGivesTheSameResults) {
    const test::Picture picture = severalSymbols({"FIRST", "SECOND"});
    GreyImage image;
    picture.toGrey(image);
    Reader reader;
    reader.setOptions(optionsFor(SYM_CODE39, 2));
    ResultList results;
    ASSERT_EQ(reader.decode(image, results), READER_OK);
    ASSERT_EQ(results.count(), 2u);
    const std::string first(reinterpret_cast<const char*>(results[0].text.bytes()), results[0].text.length());
    results.clear();
    ASSERT_EQ(reader.decode(image, results), READER_OK);
    ASSERT_EQ(results.count(), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(results[0].text.bytes()), results[0].text.length()), first);
}

}  // namespace
}  // namespace vantry
