#include <gtest/gtest.h>

#include <vector>

#include "engine/elements.h"

namespace vantry {
namespace {

// Samples along x = 0, 1, 2, ... with the given grey values.
SampleList profile(const std::vector<int>& greys) {
    SampleList samples;
    for (std::size_t i = 0; i < greys.size(); ++i) {
        samples.push(Sample{static_cast<std::uint8_t>(greys[i]), static_cast<std::int32_t>(i), 0});
    }
    return samples;
}

// Runs of (grey, length).
std::vector<int> runs(std::initializer_list<std::pair<int, int>> parts) {
    std::vector<int> greys;
    for (auto [grey, length] : parts) greys.insert(greys.end(), static_cast<std::size_t>(length), grey);
    return greys;
}

std::vector<std::pair<std::uint32_t, std::int32_t>> widthsAndStarts(const ElementList& elements) {
    std::vector<std::pair<std::uint32_t, std::int32_t>> out;
    for (std::uint32_t i = 0; i < elements.count(); ++i) out.emplace_back(elements[i].width, elements[i].x);
    return out;
}

TEST(ExtractElements, ConstantProfileYieldsNothing) {
    ElementList elements;
    EXPECT_FALSE(extractElements(profile(runs({{128, 50}})), 10, elements));
    EXPECT_EQ(elements.count(), 0u);
    EXPECT_EQ(elements.capacity(), 200u);
    EXPECT_FALSE(extractElements(profile({0, 255}), 10, elements));
}

TEST(ExtractElements, TiesPlaceTheEdgeAtTheEarlierSample) {
    ElementList elements;
    EXPECT_FALSE(extractElements(profile(runs({{200, 20}, {20, 10}, {200, 20}})), 10, elements));
    using P = std::pair<std::uint32_t, std::int32_t>;
    EXPECT_EQ(widthsAndStarts(elements), (std::vector<P>{{19, 19}, {10, 19}, {20, 29}}));
}

TEST(ExtractElements, ALineStartingDarkGetsAnEmptyLightElementFirst) {
    ElementList elements;
    extractElements(profile(runs({{20, 10}, {200, 10}, {20, 10}, {200, 10}})), 10, elements);
    ASSERT_GE(elements.count(), 3u);
    EXPECT_EQ(elements[0].width, 0u);
    EXPECT_EQ(elements[1].width, 9u) << "from the line start to the first strong sample";
    EXPECT_EQ(elements[2].width, 10u);
}

TEST(ExtractElements, EdgeSitsAtTheSteepestDifference) {
    // Differences around the step: -12, -30, -30, -8 at samples 5..8.
    ElementList elements;
    extractElements(profile({200, 200, 200, 200, 200, 196, 188, 166, 158, 158, 158, 158, 158, 158, 158, 158,
                             158, 158, 158, 158, 200, 200, 200, 200, 200, 200, 200}),
                    10, elements);
    ASSERT_GE(elements.count(), 2u);
    EXPECT_EQ(elements[0].width, 5u) << "first element ends at the first strong sample";
    EXPECT_EQ(elements[1].x, 6) << "the bar begins at the first -30";
}

TEST(ExtractElements, WeakDipsAreIgnoredStrongOnesSplitASpace) {
    struct Case {
        int dip;
        std::int32_t threshold;
        std::uint32_t elements;
    };
    const Case cases[] = {{9, 10, 3}, {9, 20, 3}, {15, 10, 5}, {15, 20, 3}};
    for (const Case& c : cases) {
        // Light, bar, light with a dip, end.
        auto greys = runs({{200, 20}, {20, 10}, {200, 30}});
        greys[45] = 200 - c.dip;
        ElementList elements;
        extractElements(profile(greys), c.threshold, elements);
        EXPECT_EQ(elements.count(), c.elements) << "dip " << c.dip << " threshold " << c.threshold;
    }
}

TEST(ExtractElements, BarsAtOddPositionsAndTrueFromNineElements) {
    // Four bars of width 3 between spaces of width 4, margins of 20.
    auto greys = runs({{220, 20}});
    for (int bar = 0; bar < 4; ++bar) {
        auto part = runs({{30, 3}, {220, 4}});
        greys.insert(greys.end(), part.begin(), part.end());
    }
    auto tail = runs({{220, 20}});
    greys.insert(greys.end(), tail.begin(), tail.end());
    ElementList elements;
    EXPECT_TRUE(extractElements(profile(greys), 10, elements));
    ASSERT_EQ(elements.count(), 9u);
    for (std::uint32_t i = 1; i < 8; i += 2) EXPECT_EQ(elements[i].width, 3u) << i;
    for (std::uint32_t i = 2; i < 8; i += 2) EXPECT_EQ(elements[i].width, 4u) << i;
}

TEST(ExtractElements, TrailingStretchShorterThanTwoIsDropped) {
    ElementList elements;
    // Ends one sample after the last rising edge's steepest point.
    extractElements(profile(runs({{200, 10}, {20, 10}, {200, 1}})), 10, elements);
    ASSERT_EQ(elements.count(), 2u);
    EXPECT_EQ(elements[1].width, 10u);
}

}  // namespace
}  // namespace vantry
