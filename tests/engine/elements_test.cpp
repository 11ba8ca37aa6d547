/*
 * Checks how a line of grey samples is cut into alternating light and dark elements: where edges
 * fall, which brightness changes count, and when a line has enough elements. The ExtractElements
 * tests build small profiles by hand and compare exact widths and positions. The last test runs
 * random lines through two cuts, one at a low threshold that also fills an EdgeTrace and one
 * directly at a higher threshold, and requires the elements rebuilt from the trace to equal the
 * direct ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include "engine/elements.h"
#include "engine/scan_line.h"

namespace vantry {
namespace {

// Samples along x = 0, 1, 2, ... with the given grey values.
SampleList profile(const std::vector<int>& greys) {
    // Sample i lies at x = i and y = 0, so an edge's x in the results is the index of its sample.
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

// Without an edge the list stays empty, yet its capacity has grown to 200. The second call shows
// that two samples are too few even with the strongest possible step.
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
    // The step lies between samples 19 and 20, and the difference of the neighbours on either side
    // is -180 at both, so the earlier one wins. The bar runs from 19 to 29, and the last element
    // from 29 to the final sample, 49. The first element carries the x of its end, 19, not 0.
    EXPECT_EQ(widthsAndStarts(elements), (std::vector<P>{{19, 19}, {10, 19}, {20, 29}}));
}

TEST(ExtractElements, ALineStartingDarkGetsAnEmptyLightElementFirst) {
    ElementList elements;
    // The rising edge ties at samples 9 and 10 and is placed at 9. The empty element in front
    // keeps the bars at odd indexes even when the line begins with one.
    extractElements(profile(runs({{20, 10}, {200, 10}, {20, 10}, {200, 10}})), 10, elements);
    ASSERT_GE(elements.count(), 3u);
    EXPECT_EQ(elements[0].width, 0u);
    EXPECT_EQ(elements[1].width, 9u) << "from the line start to the first strong sample";
    EXPECT_EQ(elements[2].width, 10u);
}

TEST(ExtractElements, EdgeSitsAtTheSteepestDifference) {
    // Differences around the step: -12, -30, -30, -8 at samples 5..8.
    ElementList elements;
    // A sample's difference is the next grey minus the previous one: at sample 6, 166 - 196 = -30.
    // Sample 5, with -12, is the first to pass the threshold of 10 and ends the first element,
    // while the bar's x waits for the steepest sample, so the two values differ by one.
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
        // Sample 45 lies in the middle of the second light run, 30 to 59. A dip of 15 gives
        // differences of -15 at 44 and +15 at 46: enough for threshold 10, which adds a bar and a
        // space, but not for 20.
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
    // The closing margin joins the last space, so there are one margin, four bars, three spaces
    // and one long tail: nine elements, the fewest for which true is expected. The loops stop
    // before index 8 because the tail is wider than 4.
    ASSERT_EQ(elements.count(), 9u);
    for (std::uint32_t i = 1; i < 8; i += 2) EXPECT_EQ(elements[i].width, 3u) << i;
    for (std::uint32_t i = 2; i < 8; i += 2) EXPECT_EQ(elements[i].width, 4u) << i;
}

TEST(ExtractElements, TrailingStretchShorterThanTwoIsDropped) {
    ElementList elements;
    // Ends one sample after the last rising edge's steepest point.
    extractElements(profile(runs({{200, 10}, {20, 10}, {200, 1}})), 10, elements);
    // The rising edge sits at sample 19 and the line ends at 20, so the light stretch after it is
    // only 1 wide and is left out.
    ASSERT_EQ(elements.count(), 2u);
    EXPECT_EQ(elements[1].width, 10u);
}

// Greys of a line of bars and spaces of random widths and contrast, blurred
// over a few samples and with noise of a random amplitude, so that runs of
// strong samples of all lengths and steepnesses occur, weak ones among them.
std::vector<std::uint8_t> randomLine(std::mt19937& random, std::uint32_t length) {
    std::uniform_int_distribution<int> width(1, 12);
    std::uniform_int_distribution<int> grey(0, 255);
    std::uniform_int_distribution<int> blur(0, 3);
    const int noise = std::uniform_int_distribution<int>(0, 30)(random);
    std::uniform_int_distribution<int> jitter(-noise, noise);
    std::vector<int> sharp;
    while (sharp.size() < length) {
        const int level = grey(random);
        for (int w = width(random); w > 0 && sharp.size() < length; --w) sharp.push_back(level);
    }
    const int radius = blur(random);
    std::vector<std::uint8_t> greys(length);
    for (std::uint32_t i = 0; i < length; ++i) {
        int sum = 0;
        int count = 0;
        for (int d = -radius; d <= radius; ++d) {
            // Signed 64-bit arithmetic keeps i + d negative at the start of the line, where an
            // unsigned sum would wrap. Near the ends fewer samples are averaged, but d = 0 is
            // always inside, so count is never 0.
            const std::int64_t j = std::int64_t{i} + d;
            if (j < 0 || j >= length) continue;
            sum += sharp[static_cast<std::size_t>(j)];
            ++count;
        }
        // With noise of up to 30 the value can lie between -30 and 285, so it is clamped before
        // the cast, which would wrap it from black to white or back.
        greys[i] = static_cast<std::uint8_t>(std::clamp(sum / count + jitter(random), 0, 255));
    }
    return greys;
}

std::vector<std::tuple<std::uint32_t, std::int32_t, std::int32_t>> allOf(const ElementList& elements) {
    std::vector<std::tuple<std::uint32_t, std::int32_t, std::int32_t>> out;
    for (std::uint32_t i = 0; i < elements.count(); ++i) out.emplace_back(elements[i].width, elements[i].x, elements[i].y);
    return out;
}

// The elements cut from the trace of a lower cut are those of the direct cut
// at the higher threshold, positions included, and a trace that calls them
// the same as the lower cut's is right.
TEST(ExtractElementsFromTrace, GivesTheDirectCutAtTheHigherThreshold) {
    // A fixed seed repeats the same lines on every run with one standard library. Another library
    // may map the generator's output to ranges differently, so the counts checked at the end leave
    // some room.
    std::mt19937 random(2026);
    const std::int32_t thresholds[][2] = {{10, 20}, {10, 11}, {1, 40}, {5, 12}};
    std::uint32_t traced = 0;
    std::uint32_t same = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const std::uint32_t length = std::uniform_int_distribution<std::uint32_t>(3, 400)(random);
        const std::vector<std::uint8_t> greys = randomLine(random, length);
        std::vector<Point> steps(length);
        for (std::uint32_t i = 0; i < length; ++i) steps[i] = Point{static_cast<std::int32_t>(i), 0};
        LineSamples samples;
        std::uint8_t* into = samples.fill(length, steps.data(), Point{3, trial});
        std::copy(greys.begin(), greys.end(), into);

        const auto [lower, higher] = thresholds[trial % 4];
        EdgeTrace trace;
        // The higher threshold has to be in the trace before the lower cut runs, since that single
        // pass records what the later rebuild needs.
        trace.higher = higher;
        ElementList lowerCut;
        extractElements(samples, lower, lowerCut, &trace);
        ElementList direct;
        const bool directEnough = extractElements(samples, higher, direct);
        // A line may go untraced, and then there is nothing to compare.
        if (!trace.traced) continue;
        ++traced;
        ElementList fromTrace;
        const bool tracedEnough = extractElementsFromTrace(samples, trace.entries(), trace.count, fromTrace);
        ASSERT_EQ(allOf(fromTrace), allOf(direct)) << "trial " << trial;
        EXPECT_EQ(tracedEnough, directEnough) << "trial " << trial;
        if (trace.same) {
            ++same;
            EXPECT_EQ(allOf(lowerCut), allOf(direct)) << "trial " << trial;
        }
    }
    // Guards against a test that passes by skipping: nearly all of the 3000 lines must have been
    // traced, and enough of them called the same for that claim to be tested as well.
    EXPECT_GT(traced, 2900u);
    EXPECT_GT(same, 50u);
}

}  // namespace
}  // namespace vantry
