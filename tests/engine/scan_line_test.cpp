#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/scan_line.h"
#include "tests/engine/grey_images.h"
#include "tests/support/line_walks.h"

namespace vantry {
namespace {

using test::makeBlank;
using test::sampleLine;

struct Walk {
    SampleList samples;
    LinePlacement placement;
};

void expectConnected(const SampleList& samples) {
    for (std::uint32_t i = 1; i < samples.count(); ++i) {
        EXPECT_LE(std::abs(samples[i].x - samples[i - 1].x), 1) << "sample " << i;
        EXPECT_LE(std::abs(samples[i].y - samples[i - 1].y), 1) << "sample " << i;
    }
}

TEST(SampleLine, AxisParallelLinesPickTheirRowOrColumn) {
    GreyImage image;
    makeBlank(image, 100, 80);
    struct Case {
        float angle;
        std::int32_t k, offset;
        std::uint32_t count;
        std::int32_t x, y;  // of the first sample
    };
    const Case cases[] = {
        {0.0f, 0, 0, 100, 0, 40},  {0.0f, 1, 7, 100, 0, 42},   {0.0f, 9, 0, 0, 0, 0},
        {180.0f, 0, 0, 100, 0, 40}, {90.0f, -10, 0, 80, 0, 0}, {90.0f, -10, -7, 0, 0, 0},
        {90.0f, 0, 0, 80, 50, 0},
    };
    for (const Case& c : cases) {
        Walk walk;
        walk.samples.reserve(180);
        sampleLine(image, c.angle, c.k, 5, c.offset, walk.samples, walk.placement);
        ASSERT_EQ(walk.samples.count(), c.count) << c.angle << " k=" << c.k << " offset=" << c.offset;
        if (c.count == 0) continue;
        EXPECT_EQ(walk.samples[0].x, c.x);
        EXPECT_EQ(walk.samples[0].y, c.y);
    }
}

TEST(SampleLine, FortyFiveDegreesWalksTheDiagonalWithoutGaps) {
    GreyImage image;
    makeBlank(image, 100, 100);
    Walk walk;
    sampleLine(image, 45.0f, 0, 5, 0, walk.samples, walk.placement);
    EXPECT_EQ(walk.placement.tangent, 1.0f);
    EXPECT_EQ(walk.placement.crossing, 50);
    EXPECT_EQ(walk.placement.x0, 0);
    EXPECT_EQ(walk.placement.y0, 0);
    ASSERT_EQ(walk.samples.count(), 100u);
    for (std::uint32_t i = 0; i < 100; ++i) {
        EXPECT_EQ(walk.samples[i].x, static_cast<std::int32_t>(i));
        EXPECT_EQ(walk.samples[i].y, static_cast<std::int32_t>(i));
    }
}

TEST(SampleLine, OneHundredThirtyFiveDegreesRunsRightToLeft) {
    GreyImage image;
    makeBlank(image, 100, 100);
    Walk walk;
    sampleLine(image, 135.0f, 0, 5, 0, walk.samples, walk.placement);
    EXPECT_EQ(walk.placement.tangent, -1.0f);
    EXPECT_EQ(walk.placement.x0, 99) << "100 clamped into the image";
    ASSERT_EQ(walk.samples.count(), 99u);
    EXPECT_EQ(walk.samples[0].x, 99);
    EXPECT_EQ(walk.samples[0].y, 1);
    EXPECT_EQ(walk.samples[98].x, 1);
    EXPECT_EQ(walk.samples[98].y, 99);
}

TEST(SampleLine, SteepLinesFillSkippedRowsHalfInEachColumn) {
    GreyImage image;
    makeBlank(image, 100, 100);
    for (float angle : {60.0f, 80.0f, 85.0f, 95.0f, 120.0f, 175.0f}) {
        Walk walk;
        sampleLine(image, angle, 0, 5, 0, walk.samples, walk.placement);
        ASSERT_GT(walk.samples.count(), 40u) << angle;
        expectConnected(walk.samples);
        EXPECT_LE(walk.samples.count(), 200u);
    }
    // At 60 degrees (t ~ 1.732) a step of two rows has one gap row, in the old column.
    Walk walk;
    sampleLine(image, 60.0f, 0, 5, 0, walk.samples, walk.placement);
    bool sawStaircase = false;
    for (std::uint32_t i = 1; i + 1 < walk.samples.count(); ++i) {
        if (walk.samples[i].x == walk.samples[i - 1].x && walk.samples[i + 1].x == walk.samples[i].x + 1) {
            sawStaircase = true;
        }
    }
    EXPECT_TRUE(sawStaircase);
}

TEST(SampleLine, EveryDirectionStaysInsideAndBounded) {
    GreyImage image;
    makeBlank(image, 123, 77);
    for (int degrees = 0; degrees < 180; degrees += 5) {
        for (std::int32_t k : {0, 3, -3, 9, -9, 30, -30}) {
            for (std::int32_t offset : {0, 7, -7}) {
                Walk walk;
                sampleLine(image, static_cast<float>(degrees), k, 5, offset, walk.samples, walk.placement);
                EXPECT_LE(walk.samples.count(), 123u + 77u);
                for (std::uint32_t i = 0; i < walk.samples.count(); ++i) {
                    ASSERT_TRUE(walk.samples[i].x >= 0 && walk.samples[i].x < 123 && walk.samples[i].y >= 0 &&
                                walk.samples[i].y < 77);
                }
                expectConnected(walk.samples);
            }
        }
    }
}

// The sweep walks its lines through a DirectionWalk into LineSamples; every
// line of every direction must give the samples sampleLine gives, position
// and grey, including the lines at the image's corners and those that miss it.
TEST(DirectionWalk, LinesMatchSampleLineInEveryDirection) {
    struct Size {
        std::uint32_t width, height;
    };
    for (const Size size : {Size{123, 77}, Size{64, 200}, Size{301, 61}, Size{640, 480}}) {
        GreyImage image;
        image.allocate(size.width, size.height);
        image.maxValue = 255;
        std::uint32_t state = 11;
        for (std::uint32_t i = 0; i < size.width * size.height; ++i) {
            state = state * 1664525u + 1013904223u;
            image.pixels[i] = static_cast<std::uint8_t>(state >> 24);
        }
        std::vector<float> angles;
        for (int degrees = 0; degrees < 180; degrees += 5) angles.push_back(static_cast<float>(degrees));
        for (const float angle : {1.0f, 44.5f, 91.0f, 178.0f, 179.5f}) angles.push_back(angle);
        for (const float angle : angles) {
            DirectionWalk direction;
            direction.prepare(image, angle);
            LineSamples samples;
            samples.reserve(size.width + size.height);
            const auto reach = static_cast<std::int32_t>((size.width + size.height) / 5 + 3);
            for (std::int32_t k = -reach; k <= reach; ++k) {
                for (const std::int32_t offset : {0, 7, -7}) {
                    LinePlacement placement;
                    direction.walk(k, 5, offset, samples, placement);
                    Walk expected;
                    sampleLine(image, angle, k, 5, offset, expected.samples, expected.placement);
                    ASSERT_EQ(samples.count(), expected.samples.count())
                        << size.width << "x" << size.height << " angle " << angle << " k " << k << " offset " << offset;
                    for (std::uint32_t i = 0; i < samples.count(); ++i) {
                        const Sample& e = expected.samples[i];
                        ASSERT_EQ(samples.position(i), (Point{e.x, e.y})) << "angle " << angle << " k " << k << " sample " << i;
                        ASSERT_EQ(samples.grey(i), e.grey) << "angle " << angle << " k " << k << " sample " << i;
                    }
                }
            }
        }
    }
}

// distanceTo describes the lines the walk lays: every sample of line k lies
// on it to within the walk's rounding (where a line starts and each row it
// steps to are whole pixels: up to two pixels in all), and clearly off line
// k + 1, a spacing of five away.
TEST(DirectionWalk, DistanceToDescribesTheWalkedLine) {
    GreyImage image;
    makeBlank(image, 301, 161);
    for (const float angle : {0.0f, 5.0f, 45.0f, 85.0f, 90.0f, 95.0f, 135.0f, 175.0f, 180.0f}) {
        DirectionWalk direction;
        direction.prepare(image, angle);
        LineSamples samples;
        samples.reserve(image.width + image.height);
        for (const std::int32_t k : {0, 3, -7, 12}) {
            LinePlacement placement;
            direction.walk(k, 5, 0, samples, placement);
            ASSERT_GT(samples.count(), 0u) << "angle " << angle << " k " << k;
            for (std::uint32_t i = 0; i < samples.count(); ++i) {
                const Point p = samples.position(i);
                EXPECT_LE(std::abs(direction.distanceTo(k, 5, 0, p.x, p.y)), 2.1)
                    << "angle " << angle << " k " << k << " sample " << i;
                EXPECT_GE(std::abs(direction.distanceTo(k + 1, 5, 0, p.x, p.y)), 2.9)
                    << "angle " << angle << " k " << k << " sample " << i;
            }
        }
    }
}

TEST(SampleLine, AnglesOutsideTheHalfTurnYieldNothing) {
    GreyImage image;
    makeBlank(image, 100, 100);
    Walk walk;
    sampleLine(image, -5.0f, 0, 5, 0, walk.samples, walk.placement);
    EXPECT_EQ(walk.samples.count(), 0u);
    sampleLine(image, 185.0f, 0, 5, 0, walk.samples, walk.placement);
    EXPECT_EQ(walk.samples.count(), 0u);
}

TEST(SampleSegment, HorizontalSegmentsRunLeftToRightEitherWay) {
    GreyImage image;
    makeBlank(image, 100, 80);
    for (auto [a, b] : {std::pair{Point{10, 20}, Point{40, 20}}, std::pair{Point{40, 20}, Point{10, 20}}}) {
        SampleList samples;
        sampleSegment(image, a, b, samples);
        ASSERT_EQ(samples.count(), 31u);
        EXPECT_EQ(samples[0].x, 10);
        EXPECT_EQ(samples[30].x, 40);
    }
}

TEST(SampleSegment, DegenerateOrOutsideSegmentsYieldNothing) {
    GreyImage image;
    makeBlank(image, 100, 80);
    SampleList samples;
    sampleSegment(image, Point{5, 5}, Point{5, 5}, samples);
    EXPECT_EQ(samples.count(), 0u);
    sampleSegment(image, Point{5, 5}, Point{100, 5}, samples);
    EXPECT_EQ(samples.count(), 0u);
    sampleSegment(image, Point{5, -1}, Point{50, 30}, samples);
    EXPECT_EQ(samples.count(), 0u);
}

TEST(SampleSegment, SlantedSegmentsRunDownwardsAndStayConnected) {
    GreyImage image;
    makeBlank(image, 100, 100);
    const std::pair<Point, Point> segments[] = {
        {Point{10, 10}, Point{30, 70}}, {Point{30, 70}, Point{10, 10}}, {Point{80, 5}, Point{20, 40}},
        {Point{0, 0}, Point{99, 3}},    {Point{99, 0}, Point{0, 99}},
    };
    for (const auto& [a, b] : segments) {
        SampleList samples;
        sampleSegment(image, a, b, samples);
        ASSERT_GT(samples.count(), 2u);
        const Point top = a.y < b.y ? a : b;
        const Point bottom = a.y < b.y ? b : a;
        EXPECT_EQ(samples[0].x, top.x);
        EXPECT_NEAR(samples[samples.count() - 1].y, bottom.y, 1);
        expectConnected(samples);
    }
}

}  // namespace
}  // namespace vantry
