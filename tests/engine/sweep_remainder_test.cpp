// The sweep's remaining directions walk only the lines that cross a target
// and run within its spread of the target's direction: a symbol turned onto
// one of those directions is read through a target over it, and not through
// a target elsewhere, one beside it along its bars, one facing another way,
// or none.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/linear_scanner.h"
#include "tests/support/scan.h"
#include "tests/support/symbols.h"

namespace vantry {
namespace {

using test::Picture;
using test::RenderSpec;

constexpr std::uint32_t kCanvas = 400;
// Turned 15 degrees counter-clockwise on screen, the symbol reads along the
// sweep's direction of 165 degrees (rows grow downwards), one the quick look
// passes by.
constexpr double kTurn = 15.0;
constexpr double kReadingDirection = 165.0;

struct Scene {
    Picture picture;
    double centreX = 0.0;
    double centreY = 0.0;
};

Scene turnedSymbol() {
    RenderSpec spec;
    spec.symbology = SYM_CODE128;
    spec.data = "REMAINDER-15";
    spec.moduleWidth = 2;
    spec.barHeight = 40;
    const Picture turned = test::rotate(test::render(spec), kTurn);
    Scene scene;
    scene.picture = test::placeOnCanvas(turned, kCanvas, kCanvas, 10, 10);
    scene.centreX = 10 + turned.width / 2.0;
    scene.centreY = 10 + turned.height / 2.0;
    return scene;
}

std::uint32_t remainderReads(const Scene& scene, const std::vector<LineTarget>* targets) {
    GreyImage image;
    scene.picture.toGrey(image);
    DecodeOptions options = test::optionsFor(SYM_CODE128);
    options.tryHarder = 1;
    options.showCheckDigit = 0;
    LinearScanner scanner;
    ResultList results;
    scanner.decodeRemainder(image, options, results, targets);
    const std::vector<test::Read> reads = test::readsOf(results);
    for (const test::Read& read : reads) EXPECT_EQ(read.text, "REMAINDER-15");
    return static_cast<std::uint32_t>(reads.size());
}

TEST(SweepRemainder, WalksTheLinesThatCrossATargetFacingTheirWay) {
    const Scene scene = turnedSymbol();
    const LineTarget over{scene.centreX, scene.centreY, 30.0, 30.0, kReadingDirection, 20.0};
    // The direction across a region is known only up to a half turn.
    const LineTarget overReversed{scene.centreX, scene.centreY, 30.0, 30.0, kReadingDirection - 180.0, 20.0};
    const LineTarget elsewhere{kCanvas - 40.0, kCanvas - 40.0, 30.0, 30.0, kReadingDirection, 20.0};
    const LineTarget facingAway{scene.centreX, scene.centreY, 30.0, 30.0, kReadingDirection - 60.0, 20.0};
    // A long, thin region 60 pixels along the bars from the symbol's middle,
    // past the ends of its 40-pixel bars: a disc around it would take in
    // lines across the symbol, its rectangle takes in none.
    const double radians = kReadingDirection * std::acos(-1.0) / 180.0;
    const LineTarget beside{scene.centreX - 60.0 * std::sin(radians), scene.centreY + 60.0 * std::cos(radians), 150.0,
                            10.0, kReadingDirection, 20.0};
    struct Case {
        const char* name;
        const std::vector<LineTarget>* targets;
        std::uint32_t reads;
    };
    const std::vector<LineTarget> targetsOver{elsewhere, over};
    const std::vector<LineTarget> targetsOverReversed{overReversed};
    const std::vector<LineTarget> targetsElsewhere{elsewhere};
    const std::vector<LineTarget> targetsFacingAway{facingAway};
    const std::vector<LineTarget> targetsBeside{beside};
    const std::vector<LineTarget> noTargets;
    const Case cases[] = {
        {"every line", nullptr, 1},
        {"a target over the symbol among others", &targetsOver, 1},
        {"a target over the symbol, its direction reversed", &targetsOverReversed, 1},
        {"a target elsewhere", &targetsElsewhere, 0},
        {"a long target beside the symbol along its bars", &targetsBeside, 0},
        {"a target over the symbol facing 60 degrees away", &targetsFacingAway, 0},
        {"no target", &noTargets, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(remainderReads(scene, c.targets), c.reads);
    }
}

}  // namespace
}  // namespace vantry
