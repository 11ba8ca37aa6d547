#include "engine/thorough/region_locator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/support/symbols.h"

namespace vantry {
namespace {

// Pastes picture into canvas with its top-left at (x, y).
void paste(test::Picture& canvas, const test::Picture& picture, std::uint32_t x, std::uint32_t y) {
    for (std::uint32_t row = 0; row < picture.height; ++row) {
        for (std::uint32_t column = 0; column < picture.width; ++column) {
            canvas.at(x + column, y + row) = picture.at(column, row);
        }
    }
}

std::vector<ScanRegion> locate(const test::Picture& picture) {
    GreyImage image;
    picture.toGrey(image);
    RegionLocator locator;
    std::vector<ScanRegion> regions;
    locator.locate(image, regions);
    return regions;
}

struct Placed {
    const char* name;
    double left, top, right, bottom;  // the bars' box on the canvas
    Vec2 across;                      // unit vector across the bars
};

// Whether some region is centred on the placed symbol's bars and runs across them.
bool found(const std::vector<ScanRegion>& regions, const Placed& symbol) {
    for (const ScanRegion& r : regions) {
        const bool inside = r.centre.x >= symbol.left && r.centre.x <= symbol.right && r.centre.y >= symbol.top &&
                            r.centre.y <= symbol.bottom;
        const double alignment = std::fabs(r.across.x * symbol.across.x + r.across.y * symbol.across.y);
        if (inside && alignment > 0.95) return true;
    }
    return false;
}

TEST(RegionLocator, FindsARegionAcrossTheBarsOfEachSymbol) {
    test::RenderSpec code128;
    code128.symbology = SYM_CODE128;
    code128.data = "REGION-128";
    code128.moduleWidth = 3;
    code128.quietZone = 10;
    test::RenderSpec ean13;
    ean13.symbology = SYM_EAN13;
    ean13.data = "501234567890";
    ean13.moduleWidth = 3;
    ean13.quietZone = 10;

    const test::Picture upright = test::render(code128);
    const test::Picture turned = test::rotate(test::render(ean13), 90.0);
    test::Picture canvas(1000, 800);
    paste(canvas, upright, 40, 40);
    paste(canvas, turned, 600, 300);
    const double q128 = 10.0 * 3;
    const double qEan = 10.0 * 3;
    const Placed symbols[] = {
        {"Code 128 with upright bars", 40 + q128, 40 + q128, 40 + upright.width - q128, 40 + upright.height - q128,
         Vec2{1.0, 0.0}},
        {"EAN-13 with level bars", 600 + qEan, 300 + qEan, 600 + turned.width - qEan, 300 + turned.height - qEan,
         Vec2{0.0, 1.0}},
    };
    const std::vector<ScanRegion> regions = locate(canvas);
    for (const Placed& symbol : symbols) EXPECT_TRUE(found(regions, symbol)) << symbol.name;
}

TEST(RegionLocator, FindsNothingInNoiseOrOnABlankPage) {
    const test::Picture blank(640, 480);
    EXPECT_TRUE(locate(blank).empty()) << "blank";
    EXPECT_TRUE(locate(test::addNoise(blank, 40, 7)).empty()) << "noise";
}

// Bars on a frame around a hole, and a patch of the same bars in the hole:
// the patch lies within the frame's region, which takes it in unchanged.
// That region is listed once, not once as itself and again as the join.
TEST(RegionLocator, ListsARegionThatTakesInAPieceWithinItOnce) {
    test::Picture canvas(640, 480);
    const auto bars = [&](std::uint32_t left, std::uint32_t top, std::uint32_t right, std::uint32_t bottom) {
        for (std::uint32_t y = top; y < bottom; ++y) {
            for (std::uint32_t x = left; x < right; ++x) {
                if (x % 6 < 3) canvas.at(x, y) = 0;
            }
        }
    };
    bars(100, 80, 540, 160);
    bars(100, 320, 540, 400);
    bars(100, 160, 200, 320);
    bars(440, 160, 540, 320);
    bars(300, 220, 340, 260);
    const std::vector<ScanRegion> regions = locate(canvas);
    ASSERT_FALSE(regions.empty());
    for (std::size_t i = 0; i < regions.size(); ++i) {
        for (std::size_t j = i + 1; j < regions.size(); ++j) {
            const ScanRegion& a = regions[i];
            const ScanRegion& b = regions[j];
            const bool same = a.centre.x == b.centre.x && a.centre.y == b.centre.y &&
                              a.halfLength == b.halfLength && a.halfHeight == b.halfHeight;
            EXPECT_FALSE(same) << "regions " << i << " and " << j << " are one rectangle";
        }
    }
}

}  // namespace
}  // namespace vantry
