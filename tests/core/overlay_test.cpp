/*
 * Checks the numbers and texts used to draw results over a displayed image. A scale is fitted to
 * the client area first, and scaledExtent then takes that scale to size the image, while the
 * corner functions apply a scale to single points. Centres and box origins come from plain
 * coordinates, and the labels join a symbology name, the decoded text and a duration. The tests
 * share no state and can run in any order.
 */
#include "app/core/overlay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vantry {
namespace {

// The scale is the smaller of the two client-to-image ratios, capped at 1. A client of 800 by 100
// and an image of 200 by 400 give ratios of 4 and 0.25, so the image is drawn at 50 by 100.
TEST(FitScale, ShrinksToFitAndNeverEnlarges) {
    struct Case {
        const char* name;
        std::int32_t clientWidth, clientHeight;
        std::uint32_t imageWidth, imageHeight;
        // Compared without a tolerance, which works because 0, 0.25, 0.5 and 1 are exact in
        // binary.
        float scale;
        Extent drawn;
    };
    const Case cases[] = {
        {"too wide by two", 400, 600, 800, 600, 0.5f, {400, 300}},
        {"fits: own size", 400, 300, 300, 200, 1.0f, {300, 200}},
        {"exactly the client size", 400, 300, 400, 300, 1.0f, {400, 300}},
        {"wide strip", 500, 500, 1000, 100, 0.5f, {500, 50}},
        {"too tall only", 800, 100, 200, 400, 0.25f, {50, 100}},
        {"client of no size", 0, 0, 10, 10, 0.0f, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float scale = fitScale(c.clientWidth, c.clientHeight, c.imageWidth, c.imageHeight);
        EXPECT_EQ(scale, c.scale);
        EXPECT_EQ(scaledExtent(c.imageWidth, c.imageHeight, scale), c.drawn);
    }
}

TEST(FitScale, ThirtyTwoBitRatioJustBelowTheExactOneDrawsOnePixelLess) {
    const float scale = fitScale(100, 100, 333, 333);
    EXPECT_EQ(scale, static_cast<float>(100.0 / 333.0));
    // Narrowing to a float rounds the ratio down, so 333 times the scale is a hair under 100 and
    // truncation leaves 99.
    EXPECT_LT(static_cast<double>(scale), 100.0 / 333.0);
    EXPECT_EQ(scaledExtent(333, 333, scale), (Extent{99, 99}));
}

TEST(OverlayGeometry, CornersScaleFractionallyForLinesAndTruncatedForTheTint) {
    const Point corner{7, 13};
    EXPECT_EQ(scaledPoint(corner, 0.5f), (PointF{3.5f, 6.5f}));
    EXPECT_EQ(scaledPixel(corner, 0.5f), (Point{3, 6}));
    EXPECT_EQ(scaledPixel(corner, 1.0f), corner);
}

TEST(OverlayGeometry, CentreHalvesAreCutToWholePixels) {
    // Each expected centre is the midpoint between the lowest and highest coordinate, with any
    // half dropped: x from 10 to 13 gives 23 / 2 = 11, and y from 5 to 8 gives 13 / 2 = 6.
    struct Case {
        const char* name;
        Corners corners;
        Point centre;
    };
    const Case cases[] = {
        {"axis-aligned rectangle", {{{10, 20}, {110, 20}, {10, 60}, {110, 60}}}, {60, 40}},
        {"odd extents", {{{10, 5}, {13, 5}, {10, 8}, {13, 8}}}, {11, 6}},
        {"tilted, extremes from different corners", {{{30, 0}, {90, 40}, {0, 50}, {60, 90}}}, {45, 45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(symbolCentre(c.corners), c.centre);
    }
}

TEST(OverlayGeometry, BoxesAreCentredOnTheirAnchor) {
    // Half the box comes off the anchor and fractions are kept: 60 - 15 = 45 and 40 - 5.5 = 34.5.
    EXPECT_EQ(centredBoxOrigin({60.0f, 40.0f}, 30.0f, 11.0f), (PointF{45.0f, 34.5f}));
    EXPECT_EQ(clientCentre(0, 0, 401, 300), (PointF{200.0f, 150.0f}));
    // The last two arguments are the right and bottom edges, not a size: (10 + 31) / 2 is cut to
    // 20 and (20 + 41) / 2 to 30.
    EXPECT_EQ(clientCentre(10, 20, 31, 41), (PointF{20.0f, 30.0f}));
}

TEST(OverlayTexts, CornerTextListsTheCornersOnceRoundInTwoLines) {
    // The corners are stored row by row, so the text visits indices 0, 2, 3, 1 to follow the
    // outline; plain index order would cross the symbol diagonally.
    const Corners corners = {{{10, 20}, {110, 20}, {10, 60}, {110, 60}}};
    EXPECT_EQ(cornerText(corners), "(10,20),(10,60),\n(110,60),(110,20)");
}

TEST(OverlayTexts, LabelShowsNameTextAndMilliseconds) {
    struct Case {
        const char* name;
        const char* text;
        std::int64_t milliseconds;
        const char* label;
    };
    const Case cases[] = {
        {"Code 39", "ABC-123", 47, "Code 39\nABC-123\n0.047 seconds"},
        {"Code 39", "ABC-123", 0, "Code 39\nABC-123\n0.000 seconds"},
        {"Code 128", "x", 1234, "Code 128\nx\n1.234 seconds"},
        {"EAN-13", "", 5, "EAN-13\n\n0.005 seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // An empty text still keeps its line, so the time stays on the third one.
        EXPECT_EQ(labelText(c.name, c.text, secondsFromMilliseconds(c.milliseconds)), c.label);
    }
}

TEST(OverlayTexts, LabelStopsAtAZeroByteAndIsCutToItsBuffer) {
    const char withZero[] = {'A', 'B', '\0', 'C', '\0'};
    EXPECT_EQ(labelText("Code 128", withZero, 0.0), "Code 128\nAB\n0.000 seconds");

    // Name, text and time would need 9 + 400 + 14 = 423 characters. The cut takes the end and
    // keeps the start, and one byte of the buffer is left for the terminating zero.
    const std::string longText(400, 'Z');
    const std::string label = labelText("Code 128", longText.c_str(), 0.0);
    EXPECT_EQ(label.size(), kLabelBufferSize - 1);
    EXPECT_EQ(label.substr(0, std::strlen("Code 128\nZZZ")), "Code 128\nZZZ");
}

// The label of a result read with "Output Symbology Identifier" ticked has the
// AIM identifier before the text, for every symbology; untouched otherwise.
TEST(OverlayTexts, ResultLabelCarriesTheIdentifierWhenTheDecodeAskedForIt) {
    const struct {
        std::uint32_t symbology;
        const char* text;
        const char* label;
    } cases[] = {
        {SYM_CODE128, "ABC", "Code 128\n]C0 ABC\n0.047 seconds"},
        {SYM_CODE39, "ABC-123", "Code 39\n]A0 ABC-123\n0.047 seconds"},
        {SYM_I2OF5, "0123456789", "Interleaved 25\n]I0 0123456789\n0.047 seconds"},
        {SYM_EAN13, "5012345678900", "EAN-13\n]E0 5012345678900\n0.047 seconds"},
        {SYM_EAN8, "96385074", "EAN-8\n]E4 96385074\n0.047 seconds"},
        {SYM_CODABAR, "A40156B", "Codabar\n]F0 A40156B\n0.047 seconds"},
        {SYM_CODE11, "123-45", "Code 11\n]H0 123-45\n0.047 seconds"},
        {SYM_UPCA, "012345678905", "UPC-A\n]E0 012345678905\n0.047 seconds"},
        {SYM_UPCE, "01234565", "UPC-E\n]E0 01234565\n0.047 seconds"},
    };
    DecodeOptions on;
    on.showSymbologyId = 1;
    const DecodeOptions off;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        BarcodeResult result;
        result.symbology = c.symbology;
        for (const char* p = c.text; *p != '\0'; ++p) result.text.push(static_cast<std::uint8_t>(*p));
        EXPECT_EQ(resultLabel(result, 0.047, &on), c.label);
        // The same label without "]Xm ".
        std::string plain = c.label;
        // Drops the four characters after the first line break, so "]A0 ABC-123" becomes
        // "ABC-123". This relies on each identifier in the table having one letter and one digit.
        plain.erase(plain.find('\n') + 1, std::strlen("]Xm "));
        EXPECT_EQ(resultLabel(result, 0.047, &off), plain);
        // Passing no options must act like having the identifier switched off.
        EXPECT_EQ(resultLabel(result, 0.047, nullptr), plain);
    }
}

}  // namespace
}  // namespace vantry
