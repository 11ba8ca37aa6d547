#include "engine/outward_walk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vantry {
namespace {

// Feeds probe counts until the walk stops; how many it took and how many of
// those matched last.
struct Walked {
    std::size_t taken = 0;
    std::size_t lastMatch = 0;  // 1-based; 0 for none
};

Walked walkThrough(std::uint32_t expected, std::uint32_t tolerance, const std::vector<std::uint32_t>& counts) {
    OutwardWalk walk(expected, tolerance);
    Walked out;
    for (const std::uint32_t seen : counts) {
        ++out.taken;
        const bool goOn = walk.take(seen);
        if (walk.matched()) out.lastMatch = out.taken;
        if (!goOn) break;
    }
    return out;
}

TEST(OutwardWalk, TwoMismatchesInARowEndTheSide) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> counts;
        std::size_t taken;
        std::size_t lastMatch;
    };
    // 59 elements expected, 5 either way still match.
    const Case cases[] = {
        {"every probe matches", {59, 60, 54, 64}, 4, 4},
        {"lost at once", {40, 80, 59}, 2, 0},
        {"one speck is crossed", {59, 30, 59, 59}, 4, 4},
        {"a speck after each match", {59, 30, 59, 30, 59}, 5, 5},
        {"lost after two matches", {59, 58, 53, 66, 59}, 4, 2},
        {"zero elements is a mismatch", {0, 0}, 2, 0},
    };
    for (const Case& c : cases) {
        const Walked got = walkThrough(59, 5, c.counts);
        EXPECT_EQ(got.taken, c.taken) << c.name;
        EXPECT_EQ(got.lastMatch, c.lastMatch) << c.name;
    }
}

}  // namespace
}  // namespace vantry
