// GS1 DataBar Expanded: its data characters' groups, its six finder
// patterns, the finder sequence of every symbol length and the weights of
// the modulo 211 check.
#pragma once

#include <array>
#include <cstdint>

#include "engine/symbologies/databar_character.h"
#include "engine/symbologies/databar_finder.h"

namespace vantry {

constexpr std::uint32_t kExpandedCharacterModules = 17;
constexpr std::uint32_t kExpandedCharacterElements = 8;
constexpr std::uint32_t kExpandedFinderModules = kDataBarFinderModules;
constexpr std::uint32_t kExpandedFinderElements = kDataBarFinderElements;
// A pair: left character, finder, right character.
constexpr std::uint32_t kExpandedPairElements = 2 * kExpandedCharacterElements + kExpandedFinderElements;
constexpr std::uint32_t kExpandedValueBits = 12;
constexpr std::uint32_t kExpandedMaxValue = (1U << kExpandedValueBits) - 1;
constexpr std::uint32_t kExpandedMaxPairs = 11;
constexpr std::uint32_t kExpandedMaxCharacters = 2 * kExpandedMaxPairs;
// The check character and three data characters at least.
constexpr std::uint32_t kExpandedMinCharacters = 4;
constexpr std::uint32_t kExpandedCheckModulus = 211;

// The characters fall into five groups by the modules of their odd
// elements; a value is vOdd * evenCount + vEven + first.
struct ExpandedGroup {
    std::uint32_t first;       // the group's smallest value
    std::uint32_t oddModules;
    std::uint32_t oddWidest;   // the even elements' widest is 9 - oddWidest
    std::uint32_t oddCount;    // odd patterns in use (odd elements hold a single module)
    std::uint32_t evenCount;
};
constexpr std::uint32_t kExpandedWidestSum = 9;
constexpr std::array<ExpandedGroup, 5> kExpandedGroups = {{
    {0, 12, 7, 87, 4},
    {348, 10, 5, 52, 20},
    {1388, 8, 4, 30, 52},
    {2948, 6, 3, 10, 104},
    {3988, 4, 1, 1, 204},
}};

constexpr bool expandedGroupsConsistent() {
    for (std::size_t g = 0; g < kExpandedGroups.size(); ++g) {
        const ExpandedGroup& group = kExpandedGroups[g];
        const std::uint32_t evenModules = kExpandedCharacterModules - group.oddModules;
        if (group.oddCount > patternCount(group.oddModules, 4, group.oddWidest, true)) return false;
        if (group.evenCount != patternCount(evenModules, 4, kExpandedWidestSum - group.oddWidest, false)) return false;
        const std::uint32_t next = group.first + group.oddCount * group.evenCount;
        if (g + 1 < kExpandedGroups.size() && kExpandedGroups[g + 1].first != next) return false;
        if (g + 1 == kExpandedGroups.size() && next <= kExpandedMaxValue) return false;
    }
    return true;
}
static_assert(expandedGroupsConsistent());

// Finder patterns A to F, module widths in the order of a finder that
// stands left to right (its odd form, A1 ... F1); the even form (A2 ... F2)
// is the mirror image. Each is told by its three inner pair sums.
constexpr std::uint32_t kExpandedFinderKinds = 6;
constexpr DataBarFinderTable<kExpandedFinderKinds> kExpandedFinders = {{
    {1, 8, 4, 1, 1},
    {3, 6, 4, 1, 1},
    {3, 4, 6, 1, 1},
    {3, 2, 8, 1, 1},
    {2, 6, 5, 1, 1},
    {2, 2, 9, 1, 1},
}};

static_assert(findersTellable(kExpandedFinders));

// A finder as it appears in a symbol: kind (0 = A ... 5 = F) and form.
struct ExpandedFinder {
    std::uint8_t kind = 0;
    bool mirrored = false;  // the even form, X2
    bool operator==(const ExpandedFinder&) const = default;
};

// The finders of the pairs of a symbol, by its number of pairs (2 to 11).
constexpr std::uint8_t kA1 = 0, kA2 = 1, kB1 = 2, kB2 = 3, kC1 = 4, kC2 = 5, kD1 = 6, kD2 = 7, kE1 = 8, kE2 = 9,
                       kF1 = 10, kF2 = 11;
constexpr std::uint8_t kNoFinder = 0xFF;
constexpr std::array<std::array<std::uint8_t, kExpandedMaxPairs>, kExpandedMaxPairs - 1> kExpandedSequences = {{
    {kA1, kA2, kNoFinder, kNoFinder, kNoFinder, kNoFinder, kNoFinder, kNoFinder, kNoFinder, kNoFinder, kNoFinder},
    {kA1, kB2, kB1, kNoFinder, kNoFinder, kNoFinder, kNoFinder, kNoFinder, kNoFinder, kNoFinder, kNoFinder},
    {kA1, kC2, kB1, kD2, kNoFinder, kNoFinder, kNoFinder, kNoFinder, kNoFinder, kNoFinder, kNoFinder},
    {kA1, kE2, kB1, kD2, kC1, kNoFinder, kNoFinder, kNoFinder, kNoFinder, kNoFinder, kNoFinder},
    {kA1, kE2, kB1, kD2, kD1, kF2, kNoFinder, kNoFinder, kNoFinder, kNoFinder, kNoFinder},
    {kA1, kE2, kB1, kD2, kE1, kF2, kF1, kNoFinder, kNoFinder, kNoFinder, kNoFinder},
    {kA1, kA2, kB1, kB2, kC1, kC2, kD1, kD2, kNoFinder, kNoFinder, kNoFinder},
    {kA1, kA2, kB1, kB2, kC1, kC2, kD1, kE2, kE1, kNoFinder, kNoFinder},
    {kA1, kA2, kB1, kB2, kC1, kC2, kD1, kE2, kF1, kF2, kNoFinder},
    {kA1, kA2, kB1, kB2, kC1, kD2, kD1, kE2, kE1, kF2, kF1},
}};

constexpr std::uint8_t finderCode(ExpandedFinder finder) {
    return static_cast<std::uint8_t>(2 * finder.kind + (finder.mirrored ? 1 : 0));
}

// Every sequence alternates the two forms, starting with A1, and names a
// finder at most once, so a finder tells a pair's place in its symbol.
constexpr bool expandedSequencesSound() {
    for (std::size_t s = 0; s < kExpandedSequences.size(); ++s) {
        const std::size_t pairs = s + 2;
        std::uint32_t seen = 0;
        for (std::size_t p = 0; p < kExpandedMaxPairs; ++p) {
            const std::uint8_t code = kExpandedSequences[s][p];
            if ((p < pairs) != (code != kNoFinder)) return false;
            if (p >= pairs) continue;
            if (code % 2 != p % 2 || (seen & (1U << code)) != 0) return false;
            seen |= 1U << code;
        }
        if (kExpandedSequences[s][0] != kA1) return false;
    }
    return true;
}
static_assert(expandedSequencesSound());

// The check weights of the elements of a data character: the character
// beside finder X in the form f, on the pair's side s (left 0, right 1),
// weighs its element j (in reading order) by 3^(8 * row + j - 8) mod 211,
// row = 4 * X + 2 * f + s; the check character (left of A1, row 0) weighs nothing.
constexpr std::uint32_t kExpandedWeightRows = 4 * kExpandedFinderKinds;
constexpr auto kExpandedWeights = [] {
    std::array<std::array<std::uint32_t, kExpandedCharacterElements>, kExpandedWeightRows> weights{};
    std::uint32_t power = 1;
    for (std::uint32_t row = 1; row < kExpandedWeightRows; ++row) {
        for (std::uint32_t j = 0; j < kExpandedCharacterElements; ++j) {
            weights[row][j] = power;
            power = power * 3 % kExpandedCheckModulus;
        }
    }
    return weights;
}();
static_assert(kExpandedWeights[0][0] == 0 && kExpandedWeights[1][7] == 77 && kExpandedWeights[2][0] == 20);
static_assert(kExpandedWeights[23][0] == 45 && kExpandedWeights[23][7] == 89);

constexpr std::uint32_t expandedWeightRow(ExpandedFinder finder, bool rightCharacter) {
    return 4U * finder.kind + (finder.mirrored ? 2U : 0U) + (rightCharacter ? 1U : 0U);
}

}  // namespace vantry
