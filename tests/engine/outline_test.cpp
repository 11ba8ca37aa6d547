#include <gtest/gtest.h>

#include "engine/outline.h"
#include "tests/engine/grey_images.h"

namespace vantry {
namespace {

using test::makeBlank;

ElementList edgesAt(std::initializer_list<Point> points) {
    ElementList list;
    for (Point p : points) list.push(Element{1, p.x, p.y});
    return list;
}

TEST(MeasureSymbol, BarCountFromFirstAndLastBar) {
    BarcodeResult result;
    measureSymbol(result, 1, 59);
    EXPECT_EQ(result.barCount, 30u);
    measureSymbol(result, 3, 3);
    EXPECT_EQ(result.barCount, 1u);
}

TEST(BarSlope, VerticalBarsAverageToTheVerticalStandIn) {
    const ElementList a = edgesAt({{10, 40}, {13, 40}, {17, 40}});
    const ElementList b = edgesAt({{10, 47}, {13, 47}, {17, 47}});
    EXPECT_DOUBLE_EQ(barSlope(a, 0, 2, b, 0, 2), 114.58);
}

TEST(BarSlope, AveragesCorrespondingEdgesAndStopsAtTheShorterList) {
    const ElementList a = edgesAt({{10, 10}, {20, 10}, {30, 10}});
    const ElementList b = edgesAt({{17, 17}, {27, 17}});  // slope 1 for both pairs
    EXPECT_DOUBLE_EQ(barSlope(a, 0, 2, b, 0, 1), 1.0);
    EXPECT_DOUBLE_EQ(barSlope(a, 2, 2, b, 0, 1), 0.0) << "a single element has no direction";
}

TEST(PaintOut, AxisParallelRectangleLeavesLastRowAndColumn) {
    GreyImage image;
    makeBlank(image, 80, 60, 0);
    paintOut(image, {Point{10, 10}, Point{50, 10}, Point{10, 30}, Point{50, 30}});
    for (std::uint32_t y = 0; y < 60; ++y) {
        for (std::uint32_t x = 0; x < 80; ++x) {
            const bool inside = y >= 10 && y <= 29 && x >= 10 && x <= 49;
            ASSERT_EQ(image.at(x, y), inside ? 255 : 0) << x << "," << y;
        }
    }
}

// A horizontal symbol of 30 bars: vertical bars 2 px wide, 3 px apart, rows 20..59.
void drawBars(GreyImage& image, std::int32_t left, std::int32_t top, std::int32_t bottom, int bars) {
    for (int bar = 0; bar < bars; ++bar) {
        for (std::int32_t y = top; y <= bottom; ++y) {
            for (std::int32_t x = left + 5 * bar; x < left + 5 * bar + 2; ++x) {
                image.pixels[static_cast<std::size_t>(y) * image.width + static_cast<std::uint32_t>(x)] = 0;
            }
        }
    }
}

TEST(TraceCorners, ReachesOneStepPastTheBarsAndPaintsOnlyWhenAsked) {
    GreyImage image;
    makeBlank(image, 200, 120);
    drawBars(image, 30, 30, 79, 30);  // bars x = 30 .. 176, rows 30 .. 79
    ElementList elements;
    SampleList samples;
    OutlineTracer tracer(image, samples, elements, 10);
    BarcodeResult result;
    result.barCount = 30;
    tracer.traceCorners(result, 114.58, Point{30, 55}, Point{177, 55}, false);
    const auto& c = result.corners;
    // c0, c1 on one side, c2, c3 on the other; c0 and c2 at the first bar.
    EXPECT_NEAR(c[0].x, 30, 1);
    EXPECT_NEAR(c[2].x, 30, 1);
    EXPECT_NEAR(c[1].x, 177, 1);
    EXPECT_NEAR(c[3].x, 177, 1);
    const std::int32_t top = std::min(c[0].y, c[2].y);
    const std::int32_t bottom = std::max(c[0].y, c[2].y);
    EXPECT_GE(top, 30 - 10);
    EXPECT_LT(top, 30);
    EXPECT_GT(bottom, 79);
    EXPECT_LE(bottom, 79 + 10);
    EXPECT_EQ(image.at(31, 50), 0) << "not painted with one barcode wanted";

    tracer.traceCorners(result, 114.58, Point{30, 55}, Point{177, 55}, true);
    EXPECT_EQ(image.at(31, 50), 255);
    EXPECT_EQ(image.at(100, 31), 255);
}

TEST(TraceCorners, ToleratesOneOddProbeButNotTwo) {
    // 30 bars: 59 elements, probes with 53 to 65 elements still match.
    GreyImage image;
    makeBlank(image, 200, 160);
    drawBars(image, 30, 30, 129, 30);
    // A speck line across the symbol at rows 74..75 merges bars (one odd probe),
    // and a band at 100..119 merges them for two probes in a row.
    for (std::int32_t x = 30; x < 177; ++x) {
        for (std::int32_t y : {74, 75}) image.pixels[y * 200 + x] = 0;
        for (std::int32_t y = 100; y < 120; ++y) image.pixels[y * 200 + x] = 0;
    }
    ElementList elements;
    SampleList samples;
    OutlineTracer tracer(image, samples, elements, 10);
    BarcodeResult result;
    result.barCount = 30;
    tracer.traceCorners(result, 114.58, Point{30, 55}, Point{177, 55}, false);
    const std::int32_t forwardY = result.corners[0].y;
    const std::int32_t backwardY = result.corners[2].y;
    const std::int32_t lower = std::max(forwardY, backwardY);
    EXPECT_GE(lower, 75) << "walked past the single odd probe";
    EXPECT_LE(lower, 115) << "stopped within the band";
}

TEST(TraceCorners, ClampsCornersOfASymbolTouchingTheTop) {
    GreyImage image;
    makeBlank(image, 200, 100);
    drawBars(image, 30, 0, 49, 30);
    ElementList elements;
    SampleList samples;
    OutlineTracer tracer(image, samples, elements, 10);
    BarcodeResult result;
    result.barCount = 30;
    tracer.traceCorners(result, 114.58, Point{30, 25}, Point{177, 25}, false);
    for (const Point& corner : result.corners) {
        EXPECT_GE(corner.y, 0);
        EXPECT_LT(corner.y, 100);
    }
    EXPECT_EQ(std::min(result.corners[0].y, result.corners[2].y), 0);
}

}  // namespace
}  // namespace vantry
