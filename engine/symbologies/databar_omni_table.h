// GS1 DataBar Omnidirectional (and its Truncated and stacked forms): the
// groups of its outside and inside data characters, its nine finder
// patterns and the weights of the modulo 79 check.
#pragma once

#include <array>
#include <cstdint>

#include "engine/symbologies/databar_character.h"
#include "engine/symbologies/databar_finder.h"

namespace vantry {

constexpr std::uint32_t kOmniOutsideModules = 16;
constexpr std::uint32_t kOmniInsideModules = 15;
constexpr std::uint32_t kOmniCharacterElements = 8;
constexpr std::uint32_t kOmniFinderModules = kDataBarFinderModules;
constexpr std::uint32_t kOmniFinderElements = kDataBarFinderElements;
constexpr std::uint32_t kOmniPairElements = 2 * kOmniCharacterElements + kOmniFinderElements;
constexpr std::uint32_t kOmniCheckModulus = 79;
constexpr std::uint32_t kOmniWidestSum = 9;

// A group of characters: values first ... first + major * minor - 1, where
// the value is vMajor * minorCount + vMinor + first. Outside characters
// count their odd elements as major, inside ones their even elements.
struct OmniGroup {
    std::uint32_t first;
    std::uint32_t oddModules;
    std::uint32_t oddWidest;   // the even elements' widest is 9 - oddWidest
    std::uint32_t oddCount;    // odd patterns in use
    std::uint32_t evenCount;   // even patterns in use
};

// Outside characters (16 modules): their even elements hold a single module.
constexpr std::uint32_t kOmniOutsideValues = 2841;
constexpr std::array<OmniGroup, 5> kOmniOutsideGroups = {{
    {0, 12, 8, 161, 1},
    {161, 10, 6, 80, 10},
    {961, 8, 4, 31, 34},
    {2015, 6, 3, 10, 70},
    {2715, 4, 1, 1, 126},
}};

// Inside characters (15 modules): their odd elements hold a single module.
constexpr std::uint32_t kOmniInsideValues = 1597;
constexpr std::array<OmniGroup, 4> kOmniInsideGroups = {{
    {0, 5, 2, 4, 84},
    {336, 7, 4, 20, 35},
    {1036, 9, 6, 48, 10},
    {1516, 11, 8, 81, 1},
}};

// Every group's patterns are in use up to the counts given, and the groups
// follow each other without gap.
template <std::size_t N>
constexpr bool omniGroupsConsistent(const std::array<OmniGroup, N>& groups, std::uint32_t modules, bool oddNarrow,
                                    std::uint32_t values) {
    std::uint32_t next = 0;
    for (const OmniGroup& group : groups) {
        const std::uint32_t evenModules = modules - group.oddModules;
        const std::uint32_t evenWidest = kOmniWidestSum - group.oddWidest;
        if (group.first != next) return false;
        if (group.oddCount > patternCount(group.oddModules, 4, group.oddWidest, oddNarrow)) return false;
        if (group.evenCount > patternCount(evenModules, 4, evenWidest, !oddNarrow)) return false;
        next = group.first + group.oddCount * group.evenCount;
    }
    return next == values;
}
static_assert(omniGroupsConsistent(kOmniOutsideGroups, kOmniOutsideModules, false, kOmniOutsideValues));
static_assert(omniGroupsConsistent(kOmniInsideGroups, kOmniInsideModules, true, kOmniInsideValues));

// The value of a pair: outside * kOmniInsideValues + inside; of the
// symbol: left * kOmniPairValues + right.
constexpr std::uint64_t kOmniPairValues = 4537077;
static_assert(kOmniPairValues == std::uint64_t{kOmniOutsideValues} * kOmniInsideValues);
// Values from here on carry the linkage flag of a composite symbol.
constexpr std::uint64_t kOmniLinkageOffset = 10000000000000ULL;

// The nine finders, module widths of the left one (read left to right);
// the right one is its mirror image.
constexpr std::uint32_t kOmniFinderKinds = 9;
constexpr DataBarFinderTable<kOmniFinderKinds> kOmniFinders = {{
    {3, 8, 2, 1, 1},
    {3, 5, 5, 1, 1},
    {3, 3, 7, 1, 1},
    {3, 1, 9, 1, 1},
    {2, 7, 4, 1, 1},
    {2, 5, 6, 1, 1},
    {2, 3, 8, 1, 1},
    {1, 5, 7, 1, 1},
    {1, 3, 9, 1, 1},
}};

static_assert(findersTellable(kOmniFinders));

// The check value the two finders stand for: 9 * left + right, stepped
// down by one above 8 and again above 72, so that the 81 combinations fit
// the 79 values of the check.
constexpr std::uint32_t omniFinderCheck(std::uint32_t left, std::uint32_t right) {
    std::uint32_t v = kOmniFinderKinds * left + right;
    if (v > 72) --v;
    if (v > 8) --v;
    return v;
}
static_assert(omniFinderCheck(8, 8) == kOmniCheckModulus - 1 && omniFinderCheck(1, 0) == omniFinderCheck(0, 8));

// Element j of character c (left outside, left inside, right outside,
// right inside; elements in reading order) weighs 3^(8c + j) mod 79.
constexpr std::uint32_t kOmniCharacters = 4;
constexpr auto kOmniWeights = [] {
    std::array<std::array<std::uint32_t, kOmniCharacterElements>, kOmniCharacters> weights{};
    std::uint32_t power = 1;
    for (auto& row : weights) {
        for (std::uint32_t& w : row) {
            w = power;
            power = power * 3 % kOmniCheckModulus;
        }
    }
    return weights;
}();
static_assert(kOmniWeights[0][1] == 3 && kOmniWeights[1][0] == 4 && kOmniWeights[2][0] == 16 && kOmniWeights[3][0] == 64);

}  // namespace vantry
