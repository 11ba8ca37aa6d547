// GS1 DataBar Limited: the groups of its data characters and the 89
// patterns of its check character.
#pragma once

#include <array>
#include <cstdint>

#include "engine/symbologies/databar_character.h"

namespace vantry {

constexpr std::uint32_t kLimitedCharacterModules = 26;
constexpr std::uint32_t kLimitedCheckModules = 18;
constexpr std::uint32_t kLimitedCharacterElements = 14;
constexpr std::uint32_t kLimitedCheckModulus = 89;
constexpr std::uint32_t kLimitedWidestSum = 9;

// The characters fall into seven groups by the modules of their odd
// elements; a value is vOdd * evenCount + vEven + first. Their even
// elements hold a single module.
struct LimitedGroup {
    std::uint32_t first;
    std::uint32_t oddModules;
    std::uint32_t oddWidest;  // the even elements' widest is 9 - oddWidest
    std::uint32_t oddCount;
    std::uint32_t evenCount;
};
constexpr std::uint32_t kLimitedValues = 2013571;
constexpr std::array<LimitedGroup, 7> kLimitedGroups = {{
    {0, 17, 6, 6538, 28},
    {183064, 13, 5, 875, 728},
    {820064, 9, 3, 28, 6454},
    {1000776, 15, 5, 2415, 203},
    {1491021, 11, 4, 203, 2408},
    {1979845, 19, 8, 17094, 1},
    {1996939, 7, 1, 1, 16632},
}};

constexpr bool limitedGroupsConsistent() {
    std::uint32_t next = 0;
    for (const LimitedGroup& group : kLimitedGroups) {
        const std::uint32_t evenModules = kLimitedCharacterModules - group.oddModules;
        const std::uint32_t evenWidest = kLimitedWidestSum - group.oddWidest;
        if (group.first != next) return false;
        if (group.oddCount != patternCount(group.oddModules, 7, group.oddWidest, false)) return false;
        if (group.evenCount != patternCount(evenModules, 7, evenWidest, true)) return false;
        next = group.first + group.oddCount * group.evenCount;
    }
    return next == kLimitedValues;
}
static_assert(limitedGroupsConsistent());

// The symbol's value is left * kLimitedValues + right; from
// kLimitedLinkageOffset on it carries the linkage flag of a composite symbol.
constexpr std::uint64_t kLimitedLinkageOffset = 2015133531096ULL;
// GTINs of DataBar Limited begin with indicator digit 0 or 1.
constexpr std::uint64_t kLimitedMostValue = 1999999999999ULL;

// The check character's patterns by check value: module widths of its 14
// elements, the first in the highest decimal digit.
constexpr std::array<std::uint64_t, kLimitedCheckModulus> kLimitedCheckPatterns = {{
    11111111113311, 11111111123211, 11111111133111, 11111112113211, 11111112123111,
    11111113113111, 11111211113211, 11111211123111, 11111212113111, 11111311113111,
    11121111113211, 11121111123111, 11121112113111, 11121211113111, 11131111113111,
    12111111113211, 12111111123111, 12111112113111, 12111211113111, 12121111113111,
    13111111113111, 11111111212311, 11111111222211, 11111111232111, 11111112212211,
    11111112222111, 11111113212111, 11111211212211, 11111211222111, 11111212212111,
    11111311212111, 11121111212211, 11121111222111, 11121112212111, 11121211212111,
    11131111212111, 12111111212211, 12111111222111, 12111112212111, 12111211212111,
    12121111212111, 13111111212111, 11111111311311, 11111111321211, 11111112311211,
    11121111311211, 12111111311211, 11111121112311, 11111121122211, 11111121132111,
    11111122112211, 11121121112211, 11121121122111, 11121122112111, 11121221112111,
    11131121112111, 12111121112211, 12111121122111, 12121121112111, 11112111112311,
    11112111122211, 11112111132111, 11112112112211, 11112112122111, 11112211112211,
    12112111112211, 12112111122111, 12112112112111, 12112211112111, 12122111112111,
    13112111112111, 11211111112311, 11211111122211, 11211111132111, 11211112112211,
    11211112122111, 11211113112111, 11211211112211, 11211211122111, 11221111112211,
    21111111122211, 21111111132111, 21111112112211, 21111112122111, 21111113112111,
    21111211122111, 21111212112111, 21121111122111, 21111111221211,
}};

constexpr std::uint32_t limitedPatternElement(std::uint64_t pattern, std::uint32_t j) {
    for (std::uint32_t k = j + 1; k < kLimitedCharacterElements; ++k) pattern /= 10;
    return static_cast<std::uint32_t>(pattern % 10);
}

// Every pattern has 14 elements of 18 modules, and no two are alike.
constexpr bool limitedCheckPatternsSound() {
    for (std::size_t i = 0; i < kLimitedCheckPatterns.size(); ++i) {
        std::uint32_t modules = 0;
        for (std::uint32_t j = 0; j < kLimitedCharacterElements; ++j) {
            const std::uint32_t w = limitedPatternElement(kLimitedCheckPatterns[i], j);
            if (w == 0) return false;
            modules += w;
        }
        if (modules != kLimitedCheckModules) return false;
        for (std::size_t k = i + 1; k < kLimitedCheckPatterns.size(); ++k) {
            if (kLimitedCheckPatterns[i] == kLimitedCheckPatterns[k]) return false;
        }
    }
    return true;
}
static_assert(limitedCheckPatternsSound());

// Element j of the left character weighs 3^j mod 89, of the right one 3^(14 + j).
constexpr auto kLimitedWeights = [] {
    std::array<std::array<std::uint32_t, kLimitedCharacterElements>, 2> weights{};
    std::uint32_t power = 1;
    for (auto& row : weights) {
        for (std::uint32_t& w : row) {
            w = power;
            power = power * 3 % kLimitedCheckModulus;
        }
    }
    return weights;
}();
static_assert(kLimitedWeights[0][1] == 3 && kLimitedWeights[1][0] == 20);

}  // namespace vantry
