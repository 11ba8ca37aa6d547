// Code 128 and the EAN/UPC family read end to end: rendered symbols at right
// angles and between them, both reading directions, the UPC-A/EAN-13 choice,
// and symbols with no quiet zone.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/read_everywhere.h"
#include "tests/support/scan.h"

namespace vantry {
namespace {

using test::optionsFor;
using test::placedAndRotated;
using test::Read;
using test::render;
using test::RenderSpec;
using test::scan;

const double kAngles[] = {0, 90, 180, 270, 20, 135, 250};

test::Picture renderSymbol(std::uint32_t symbology, const std::string& data, std::uint32_t module = 3,
                           std::uint32_t quietZone = 10) {
    RenderSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    spec.moduleWidth = module;
    spec.barHeight = 70;
    spec.quietZone = quietZone;
    return render(spec);
}

struct Case {
    const char* name;
    std::uint32_t symbology;
    const char* data;
    const char* text;
};

void expectReadEverywhere(const Case& c, const DecodeOptions& options, const std::vector<double>& angles) {
    test::expectReadEverywhere(c.name, renderSymbol(c.symbology, c.data), options, angles, c.symbology, c.text);
}

TEST(ScanCode128, EveryStartSetAndSwitchesAtManyAngles) {
    // Check characters hidden so that the text is the data itself.
    DecodeOptions options = optionsFor(SYM_ALL);
    options.showCheckDigit = 0;
    const Case cases[] = {
        {"start A (control character first)", SYM_CODE128, "\tTAB", "\tTAB"},
        {"start B", SYM_CODE128, "Hello, world", "Hello, world"},
        {"start C", SYM_CODE128, "12345678", "12345678"},
        {"C to B to C", SYM_CODE128, "123456ab7890", "123456ab7890"},
        {"start C with an odd digit tail", SYM_CODE128, "12345", "12345"},
    };
    for (const Case& c : cases) expectReadEverywhere(c, options, {std::begin(kAngles), std::end(kAngles)});
}

TEST(ScanCode128, CheckCharacterShownAsValuePlus32) {
    // "ABC" in set B: (104 + 33 + 2*34 + 3*35) mod 103 = 1, shown as '!'.
    const auto reads = scan(placedAndRotated(renderSymbol(SYM_CODE128, "ABC"), 0), optionsFor(SYM_CODE128));
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].text, "ABC!");
    EXPECT_EQ(reads[0].data, "ABC!");
}

TEST(ScanEanUpc, ExampleNumbersAtManyAngles) {
    const DecodeOptions options = optionsFor(SYM_ALL);
    const Case cases[] = {
        {"EAN-13", SYM_EAN13, "1234567890128", "1234567890128"},
        {"UPC-A", SYM_UPCA, "012345678905", "012345678905"},
        {"EAN-8", SYM_EAN8, "12345670", "12345670"},
        {"UPC-E read both ways", SYM_UPCE, "01234531", "01234531"},
        // Its last digit ends in a wide bar, so reversed it shows a start
        // guard at both ends; the end guard decides.
        {"UPC-E ending in a wide bar, both ways", SYM_UPCE, "01234565", "01234565"},
    };
    for (const Case& c : cases) expectReadEverywhere(c, options, {std::begin(kAngles), std::end(kAngles)});
}

// UPC-E 01234565 upright and turned, as its number and widened to UPC-A.
TEST(ScanEanUpc, UpceAndItsExpansionWhenReadStartFirst) {
    const test::Picture symbol = renderSymbol(SYM_UPCE, "01234565");
    DecodeOptions expanded = optionsFor(SYM_ALL);
    expanded.upceToUpca = 1;
    for (double degrees : {0.0, 270.0, 20.0, 300.0}) {
        const auto reads = scan(placedAndRotated(symbol, degrees), optionsFor(SYM_ALL));
        ASSERT_EQ(reads.size(), 1u) << degrees;
        EXPECT_EQ(reads[0].symbology, SYM_UPCE);
        EXPECT_EQ(reads[0].text, "01234565");
        EXPECT_TRUE(reads[0].forward);
        const auto widened = scan(placedAndRotated(symbol, degrees), expanded);
        ASSERT_EQ(widened.size(), 1u) << degrees;
        EXPECT_EQ(widened[0].symbology, SYM_UPCE);
        EXPECT_EQ(widened[0].text, "012345000065");
    }
}

// The left half of EAN-13 5824070481805 with its centre guard and the next
// bar has the shape of UPC-E 01146743. Whole, the symbol reads as EAN-13; with
// its right half blotted out, as a damaged label may be, nothing reads: the
// UPC-E inside has no light room after its end guard.
TEST(ScanEanUpc, NoUpceIsReadInsideALongerSymbol) {
    constexpr std::uint32_t kModule = 3;
    constexpr std::uint32_t kQuietModules = 10;
    const test::Picture whole = renderSymbol(SYM_EAN13, "582407048180", kModule, kQuietModules);
    test::Picture blotted = whole;
    // Modules 60 to 87 of the 95: the right half but its first digit and end guard.
    for (std::uint32_t y = 0; y < blotted.height; ++y) {
        for (std::uint32_t m = 60; m < 88; ++m) {
            for (std::uint32_t x = 0; x < kModule; ++x) blotted.at((kQuietModules + m) * kModule + x, y) = 0;
        }
    }
    for (double degrees : {0.0, 90.0, 180.0, 30.0}) {
        SCOPED_TRACE(degrees);
        const auto reads = scan(placedAndRotated(whole, degrees), optionsFor(SYM_ALL, 5));
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].symbology, SYM_EAN13);
        EXPECT_EQ(reads[0].text, "5824070481805");
        EXPECT_TRUE(scan(placedAndRotated(whole, degrees), optionsFor(SYM_UPCE)).empty());
        EXPECT_TRUE(scan(placedAndRotated(blotted, degrees), optionsFor(SYM_ALL, 5)).empty());
    }
}

TEST(ScanEanUpc, LeadingZeroEan13IsUpcaWhileUpcaIsEnabled) {
    const test::Picture picture = placedAndRotated(renderSymbol(SYM_EAN13, "0012345678905"), 0);
    const auto asUpca = scan(picture, optionsFor(SYM_ALL));
    ASSERT_EQ(asUpca.size(), 1u);
    EXPECT_EQ(asUpca[0].symbology, SYM_UPCA);
    EXPECT_EQ(asUpca[0].text, "012345678905");
    const auto asEan13 = scan(picture, optionsFor(SYM_ALL & ~SYM_UPCA));
    ASSERT_EQ(asEan13.size(), 1u);
    EXPECT_EQ(asEan13[0].symbology, SYM_EAN13);
    EXPECT_EQ(asEan13[0].text, "0012345678905");
}

// Dark clutter next to the symbol's ends, one module of light between: no
// quiet zone anywhere near it.
test::Picture withClutterTouching(const test::Picture& symbol, std::uint32_t module) {
    const std::uint32_t clutter = 40;
    test::Picture canvas(symbol.width + 2 * clutter + 80, symbol.height + 80);
    const auto top = 40u;
    for (std::uint32_t y = 0; y < symbol.height; ++y) {
        for (std::uint32_t x = 0; x < symbol.width; ++x) canvas.at(40 + clutter + x, top + y) = symbol.at(x, y);
        // Irregular bars on both sides, the nearest one touching the symbol.
        for (std::uint32_t x = 0; x < clutter; ++x) {
            const bool dark = ((x * 7 + 3) % 11 < 5 || x + 2 * module >= clutter) && x + module < clutter;
            canvas.at(40 + x, top + y) = dark ? 0 : 255;
            const bool darkRight = ((x * 5 + 1) % 9 < 4 || x < 2 * module) && x >= module;
            canvas.at(40 + clutter + symbol.width + x, top + y) = darkRight ? 0 : 255;
        }
    }
    return canvas;
}

TEST(ScanLineSearch, SymbolsWithoutQuietZoneAreFound) {
    const Case cases[] = {
        {"EAN-13", SYM_EAN13, "1234567890128", "123456789012"},
        {"Code 128", SYM_CODE128, "NOQUIET", "NOQUIET"},
    };
    DecodeOptions options = optionsFor(SYM_ALL);
    options.showCheckDigit = 0;
    for (const Case& c : cases) {
        const test::Picture picture = withClutterTouching(renderSymbol(c.symbology, c.data, 3, 0), 3);
        const auto reads = scan(picture, options);
        ASSERT_EQ(reads.size(), 1u) << c.name;
        EXPECT_EQ(reads[0].symbology, c.symbology) << c.name;
        EXPECT_EQ(reads[0].text, c.text) << c.name;
    }
}

TEST(ScanCode128, StopWhoseFinalBarLiesBeyondTheLineEndIsNotAccepted) {
    // The stop pattern ends in a two-module bar; cut the picture just before it.
    const std::uint32_t module = 3;
    const test::Picture symbol = renderSymbol(SYM_CODE128, "CUT", module, 0);
    const test::Picture whole = test::placeOnCanvas(symbol, symbol.width + 40, 120, 40, 25);
    ASSERT_EQ(scan(whole, optionsFor(SYM_CODE128)).size(), 1u) << "readable when whole";
    const test::Picture cut = test::placeOnCanvas(symbol, symbol.width + 40 - 2 * module, 120, 40, 25);
    EXPECT_EQ(scan(cut, optionsFor(SYM_CODE128)).size(), 0u);
}

}  // namespace
}  // namespace vantry
