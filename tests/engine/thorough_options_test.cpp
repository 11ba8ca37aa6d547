// Trying harder honours every decode option as the sweep does: the text and
// data read from a symbol the sweep misses (light bars on a dark ground, or
// sensor noise) are those the sweep reads from the same symbol printed
// cleanly, under the same options. With
// tryHarder 0, or when the sweep has found enough, the reader gives exactly
// what the linear scanner alone gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/linear_scanner.h"
#include "tests/engine/photo_effects.h"
#include "tests/engine/thorough_reads.h"

namespace vantry {
namespace {

using test::Picture;
using test::Read;
using test::RenderSpec;

// The region test checks this level for itself, with an empty sweep over the noisy picture before
// trying harder. A lower value that the sweep could read through would fail there instead of
// passing without using the thorough engine.
constexpr std::uint32_t kNoise = 100;  // the sweep reads none of these symbols through it

// Module width and bar height stay at RenderSpec's defaults. Tests that need other sizes change
// their own copy, and must do so before rendering.
RenderSpec symbol(std::uint32_t symbology, const char* data, bool check = false, bool fullAscii = false) {
    RenderSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    spec.addCheckCharacter = check;
    spec.fullAscii = fullAscii;
    return spec;
}

struct OptionCase {
    const char* name;
    RenderSpec spec;
    // A plain function pointer, so the lambdas in the table cannot capture anything; each one
    // changes only the options passed to it.
    void (*set)(DecodeOptions&);
    std::uint32_t symbology;  // 0: nothing is read
    const char* text;
};

// Turned a little, where every one of these symbols reads in light bars on dark.
constexpr double kDegrees = 10.0;

// Reads one symbol twice under the same options: dark on light by the sweep for the reference,
// then inverted by trying harder. The sweep must find nothing in the inverted picture, so a
// reading there cannot be credited to it.
void expectTheSweepsReading(const OptionCase& c) {
    DecodeOptions options = test::optionsFor(SYM_ALL);
    // Runs after optionsFor has turned every symbology on, so a case can narrow the mask as well
    // as set flags.
    c.set(options);
    const Picture clean = test::placedAndRotated(test::render(c.spec), kDegrees);
    const Picture inverted = test::inverted(clean);
    const auto swept = test::sweepOnly(clean, options);
    // ASSERT, because swept[0] is used below. It leaves only this helper, so the caller's loop
    // still goes on to the next case.
    ASSERT_EQ(swept.size(), c.symbology == 0 ? 0u : 1u) << test::describe(swept);
    EXPECT_TRUE(test::sweepOnly(inverted, options).empty()) << "the sweep reads light bars on dark";
    const auto reads = test::tryingHarder(inverted, options);
    ASSERT_EQ(reads.size(), swept.size()) << test::describe(reads);
    // In the masked-off cases both lists are empty by now: nothing was read either way, which is
    // the expected outcome, and there is no reads[0] to look at.
    if (reads.empty()) return;
    test::expectSameReading(reads[0], swept[0]);
    // Agreement with the sweep alone would also hold if both engines went wrong in the same way,
    // so the symbology and text are checked against the table's literal values too.
    EXPECT_EQ(reads[0].symbology, c.symbology);
    EXPECT_EQ(reads[0].text, c.text);
}

TEST(TryHarderOptions, TextAndDataAreTheSweepsForTheSameSymbol) {
    // The texts follow from the symbologies' own rules. The Code 39 values of C, O, D, E, 3 and 9
    // are 12, 24, 13, 14, 3 and 9; they sum to 75, and 75 mod 43 is 32, which is W. UPC-E 01234531
    // has 3 as its last digit before the check, so 123453 expands to 12300 and 00045, giving
    // 012300000451 between number system 0 and check digit 1. Full ASCII writes a small letter as
    // + and its capital, hence V+A+N+T+R+Y when the pairs are left alone.
    const OptionCase cases[] = {
        {"Code 39 check verified and shown", symbol(SYM_CODE39, "CODE39", true),
         [](DecodeOptions& o) { o.verifyCheckDigit = 1; }, SYM_CODE39, "CODE39W"},
        {"Code 39 check verified and hidden", symbol(SYM_CODE39, "CODE39", true),
         [](DecodeOptions& o) { o.verifyCheckDigit = 1, o.showCheckDigit = 0; }, SYM_CODE39, "CODE39"},
        {"Code 39 start and stop shown", symbol(SYM_CODE39, "THOROUGH"), [](DecodeOptions& o) { o.showStartStop = 1; },
         SYM_CODE39, "*THOROUGH*"},
        {"Code 39 Full ASCII", symbol(SYM_CODE39, "Vantry", false, true),
         [](DecodeOptions& o) { o.code39Extended = 1; }, SYM_CODE39, "Vantry"},
        {"Code 39 Full ASCII off shows the pairs", symbol(SYM_CODE39, "Vantry", false, true), [](DecodeOptions&) {},
         SYM_CODE39, "V+A+N+T+R+Y"},
        {"Codabar start and stop shown", symbol(SYM_CODABAR, "A40156B"),
         [](DecodeOptions& o) { o.showStartStop = 1; }, SYM_CODABAR, "A40156B"},
        {"Codabar start and stop hidden", symbol(SYM_CODABAR, "A40156B"), [](DecodeOptions&) {}, SYM_CODABAR, "40156"},
        {"Interleaved 2 of 5 check verified and hidden", symbol(SYM_I2OF5, "1234567", true),
         [](DecodeOptions& o) { o.verifyCheckDigit = 1, o.showCheckDigit = 0; }, SYM_I2OF5, "1234567"},
        {"Interleaved 2 of 5 check verified and shown", symbol(SYM_I2OF5, "1234567", true),
         [](DecodeOptions& o) { o.verifyCheckDigit = 1; }, SYM_I2OF5, "12345670"},
        {"Code 11 check options leave its two checks as data", symbol(SYM_CODE11, "123-45", true),
         [](DecodeOptions& o) { o.verifyCheckDigit = 1, o.showCheckDigit = 0; }, SYM_CODE11, "123-4552"},
        {"UPC-E as read", symbol(SYM_UPCE, "01234531"), [](DecodeOptions&) {}, SYM_UPCE, "01234531"},
        {"UPC-E expanded to UPC-A", symbol(SYM_UPCE, "01234531"), [](DecodeOptions& o) { o.upceToUpca = 1; }, SYM_UPCE,
         "012300000451"},
        {"EAN-13 with a leading zero is UPC-A", symbol(SYM_EAN13, "0012345678905"), [](DecodeOptions&) {}, SYM_UPCA,
         "012345678905"},
        {"EAN-13 with a leading zero, UPC-A masked off", symbol(SYM_EAN13, "0012345678905"),
         [](DecodeOptions& o) { o.symbologyMask = SYM_ALL & ~SYM_UPCA; }, SYM_EAN13, "0012345678905"},
        {"EAN-13 masked off", symbol(SYM_EAN13, "501234567890"),
         [](DecodeOptions& o) { o.symbologyMask = SYM_CODE128 | SYM_CODE39 | SYM_UPCE | SYM_EAN8; }, 0, ""},
        {"Code 128 masked off", symbol(SYM_CODE128, "VANTRY-11"),
         [](DecodeOptions& o) { o.symbologyMask = SYM_ALL & ~SYM_CODE128; }, 0, ""},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectTheSweepsReading(c);
    }
}

// Two symbols side by side; a region around either reads only that one,
// once though two are wanted, with its outline in the caller's coordinates.
TEST(TryHarderOptions, RegionLimitsTheSearchAndCornersAreTheCallers) {
    struct Side {
        RenderSpec spec;
        // Left edge of the rendered picture, quiet zone included, not of the first bar.
        std::int32_t x;
    };
    const Side sides[] = {{symbol(SYM_CODE128, "VANTRY-11"), 20}, {symbol(SYM_EAN13, "501234567890"), 400}};
    constexpr std::uint32_t kWidth = 720;
    constexpr std::uint32_t kHeight = 260;
    constexpr std::int32_t kTop = 60;
    Picture clean(kWidth, kHeight);
    for (const Side& side : sides) {
        RenderSpec spec = side.spec;
        spec.moduleWidth = 2;
        const Picture placed = test::placeOnCanvas(test::render(spec), kWidth, kHeight, side.x, kTop);
        // The darker pixel wins, so the light ground of one placement does not wipe out the bars
        // of the other. Both pictures have the canvas size, so one index serves both.
        for (std::size_t i = 0; i < clean.pixels.size(); ++i)
            clean.pixels[i] = std::min(clean.pixels[i], placed.pixels[i]);
    }
    const Picture noisy = test::addNoise(clean, kNoise, 4);

    for (const Side& side : sides) {
        SCOPED_TRACE(side.spec.data);
        // Must repeat the module width used for drawing above, or the margin and length worked out
        // below would not match the picture.
        RenderSpec spec = side.spec;
        spec.moduleWidth = 2;
        const double margin = spec.quietZone * spec.moduleWidth;
        // The rendered width holds a quiet zone at each end; taking both off leaves the extent of
        // the bars.
        const double length = test::render(spec).width - 2.0 * margin;
        // Starts 10 pixels left of the rendered picture and is 20 wider than it, so 10 pixels are
        // spare on each side and the quiet zones lie inside.
        const Region region{side.x - 10, 20, static_cast<std::int32_t>(length + 2 * margin) + 20, 200};
        // Two are wanted though the region holds one, so the search is not satisfied by the first
        // read; a repeat of it or the neighbouring symbol would show up as a second result.
        const DecodeOptions options = test::optionsFor(SYM_ALL, 2);
        const auto swept = test::sweepOnly(clean, options, &region);
        ASSERT_EQ(swept.size(), 1u) << test::describe(swept);
        EXPECT_TRUE(test::sweepOnly(noisy, options, &region).empty());
        const auto reads = test::tryingHarder(noisy, options, &region);
        ASSERT_EQ(reads.size(), 1u) << test::describe(reads);
        test::expectSameReading(reads[0], swept[0]);
        // The centre is given in canvas coordinates, with nothing taken off for the region's
        // origin. Corners reported relative to the region would miss this place.
        const test::SymbolPlace place{side.x + margin + length / 2.0, kTop + margin + spec.barHeight / 2.0, length,
                                      static_cast<double>(spec.barHeight)};
        test::expectOutlineAround(reads[0], place);
    }
}

Picture pictureOf(const GreyImage& image) {
    Picture picture(image.width, image.height);
    // Copies width times height bytes in one run, so the image's rows must follow each other
    // without padding.
    std::copy(image.pixels, image.pixels + picture.pixels.size(), picture.pixels.begin());
    return picture;
}

// The linear scanner's results on a copy of picture, and the copy as it
// leaves it painted.
std::vector<Read> linearScannerAlone(const Picture& picture, const DecodeOptions& options, Picture& painted) {
    GreyImage image;
    picture.toGrey(image);
    LinearScanner scanner;
    ResultList results;
    scanner.decode(image, options, results);
    // Has to come after decode, which paints in the image itself; taken earlier, it would be only
    // the input.
    painted = pictureOf(image);
    return test::readsOf(results);
}

std::vector<Read> readerWith(const Picture& picture, const DecodeOptions& options, Picture& working) {
    GreyImage image;
    picture.toGrey(image);
    Reader reader;
    reader.setOptions(options);
    ResultList results;
    EXPECT_EQ(reader.decode(image, results), READER_OK);
    // Taken from the reader's own working image rather than from the image passed in, as this is
    // what has to match the scanner's painted copy.
    working = pictureOf(reader.workingImage());
    return test::readsOf(results);
}

// Compares position by position, so the same results in another order fail. Corners, bar count and
// direction must match exactly too, since both sides read the same pixels; the tests comparing a
// clean picture with a spoiled one do not ask for that.
void expectIdentical(const std::vector<Read>& actual, const std::vector<Read>& expected) {
    ASSERT_EQ(actual.size(), expected.size()) << test::describe(actual) << " against " << test::describe(expected);
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("result " + std::to_string(i));
        test::expectSameReading(actual[i], expected[i]);
        EXPECT_EQ(actual[i].corners, expected[i].corners);
        EXPECT_EQ(actual[i].barCount, expected[i].barCount);
        EXPECT_EQ(actual[i].forward, expected[i].forward);
    }
}

Picture threeSymbols() {
    Picture canvas(760, 560);
    const RenderSpec specs[] = {symbol(SYM_CODE128, "VANTRY-11"), symbol(SYM_EAN13, "501234567890"),
                                symbol(SYM_CODE39, "THOROUGH")};
    // Top left corner of each turned picture on the canvas; specs, spots and angles go together by
    // index.
    const std::int32_t spots[][2] = {{10, 10}, {380, 200}, {20, 330}};
    const double angles[] = {0.0, 30.0, 350.0};
    for (std::size_t i = 0; i < 3; ++i) {
        RenderSpec spec = specs[i];
        spec.moduleWidth = 2;
        spec.barHeight = 50;
        const Picture placed = test::placeOnCanvas(test::rotate(test::render(spec), angles[i]), canvas.width,
                                                   canvas.height, spots[i][0], spots[i][1]);
        for (std::size_t k = 0; k < canvas.pixels.size(); ++k)
            canvas.pixels[k] = std::min(canvas.pixels[k], placed.pixels[k]);
    }
    return canvas;
}

// With tryHarder 0 every result, corner and order, and the painted-out
// working image, are the linear scanner's; pictures the thorough engine would
// read (noise, light bars on dark) give nothing. With tryHarder 1 the same
// holds wherever the sweep's quick look (rows and columns) finds as many
// barcodes as wanted.
TEST(TryHarderOptions, OffOrSatisfiedTheReaderIsTheLinearScanner) {
    const RenderSpec spec = symbol(SYM_CODE128, "VANTRY-11");
    const Picture clean = test::placedAndRotated(test::render(spec), 30);
    struct Scene {
        const char* name;
        Picture picture;
        std::uint32_t barcodesToFind;
        // Whether the tryHarder 1 pass is compared as well. It depends on the number wanted: the
        // three-symbol picture has one upright symbol, enough when one is wanted but marked as not
        // enough for two or four.
        bool quickLookFindsEnough;
        bool tryingHarderReadsMore;
    };
    const Scene scenes[] = {
        {"clean symbol upright", test::placedAndRotated(test::render(spec), 0), 1, true, false},
        {"clean symbol turned 30 degrees", clean, 1, false, false},
        {"noisy symbol", test::addNoise(clean, kNoise, 5), 1, false, true},
        {"light bars on a dark ground", test::inverted(clean), 1, false, true},
        {"three symbols, one wanted", threeSymbols(), 1, true, false},
        {"three symbols, two wanted", threeSymbols(), 2, false, false},
        {"three symbols, four wanted", threeSymbols(), 4, false, false},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        for (const std::uint8_t tryHarder : {0, 1}) {
            // When the quick look falls short, the reader may go beyond the linear scanner, so
            // equality is not expected and only the tryHarder 0 pass applies.
            if (tryHarder == 1 && !scene.quickLookFindsEnough) continue;
            DecodeOptions options = test::optionsFor(SYM_ALL, scene.barcodesToFind);
            options.tryHarder = tryHarder;
            Picture painted;
            Picture working;
            // The scanner gets the same options as the reader, tryHarder included, so a difference
            // comes from the reader and not from the settings.
            const auto alone = linearScannerAlone(scene.picture, options, painted);
            const auto reads = readerWith(scene.picture, options, working);
            expectIdentical(reads, alone);
            // Compared inside EXPECT_TRUE so that a failure prints the message and not pixel
            // values.
            EXPECT_TRUE(working.pixels == painted.pixels) << "the working image differs from the scanner's";
        }
        // Shows that the scene can be read at all; otherwise, finding nothing with tryHarder 0
        // would prove little about the switch.
        if (scene.tryingHarderReadsMore) {
            const auto more = test::tryingHarder(scene.picture, test::optionsFor(SYM_ALL, scene.barcodesToFind));
            EXPECT_GT(more.size(), test::sweepOnly(scene.picture, test::optionsFor(SYM_ALL)).size())
                << "trying harder should read this scene";
        }
    }
}

}  // namespace
}  // namespace vantry
