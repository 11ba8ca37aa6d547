// Setting a located region's direction by its bars: a long, thin symbol read
// along a direction a few degrees off is crossed only in part, so the
// direction is taken again from the lean of its edges between two profiles.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/thorough/bar_direction.h"
#include "tests/support/scan.h"

namespace vantry {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

Vec2 direction(double degrees) { return {std::cos(degrees * kDegree), std::sin(degrees * kDegree)}; }

double degreesOf(Vec2 d) { return std::atan2(d.y, d.x) / kDegree; }

TEST(BarDirection, TurnsAnOffDirectionSquareAcrossTheBars) {
    test::RenderSpec spec;
    spec.symbology = SYM_CODE128;
    spec.data = "VANTRY-0123456789";
    spec.moduleWidth = 2;
    spec.barHeight = 30;
    // Turned counter-clockwise on screen (y down): the bars' normal points at -turn degrees.
    for (const double turn : {0.0, 12.0, -25.0}) {
        GreyImage image;
        test::placedAndRotated(test::render(spec), turn).toGrey(image);
        for (const double off : {-8.0, -3.0, 4.0, 9.0}) {
            SCOPED_TRACE(std::to_string(turn) + " turned, " + std::to_string(off) + " off");
            ScanRegion region;
            region.centre = {(image.width - 1) / 2.0, (image.height - 1) / 2.0};
            region.across = direction(-turn + off);
            region.halfLength = 180.0;
            region.halfHeight = 15.0;
            BarDirection bars;
            EXPECT_TRUE(bars.refine(image, region));
            EXPECT_NEAR(degreesOf(region.across), -turn, 0.5);
        }
    }
}

TEST(BarDirection, LeavesARightDirectionAndAFieldWithoutBars) {
    test::RenderSpec spec;
    spec.symbology = SYM_CODE39;
    spec.data = "VANTRY";
    GreyImage symbol;
    test::placedAndRotated(test::render(spec), 0.0).toGrey(symbol);
    GreyImage noise;
    test::addNoise(test::Picture(300, 200, 128), 60, 5).toGrey(noise);
    for (GreyImage* image : {&symbol, &noise}) {
        ScanRegion region;
        region.centre = {(image->width - 1) / 2.0, (image->height - 1) / 2.0};
        region.across = {1.0, 0.0};
        region.halfLength = 100.0;
        region.halfHeight = 20.0;
        BarDirection bars;
        EXPECT_FALSE(bars.refine(*image, region));
        EXPECT_NEAR(degreesOf(region.across), 0.0, 1.2);
    }
}

}  // namespace
}  // namespace vantry
