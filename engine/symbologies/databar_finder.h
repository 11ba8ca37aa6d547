// The finder patterns of DataBar Omnidirectional and DataBar Expanded: five
// elements over fifteen modules, the last two a module each, told apart by
// the module sums of neighbouring elements. Sums of neighbours are what
// survive ink spread and blur, which move both edges of such a pair alike.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace vantry {

constexpr std::uint32_t kDataBarFinderModules = 15;
constexpr std::uint32_t kDataBarFinderElements = 5;

// A finder's module widths in its own reading order.
using DataBarFinderPattern = std::array<std::uint8_t, kDataBarFinderElements>;
template <std::size_t Kinds>
using DataBarFinderTable = std::array<DataBarFinderPattern, Kinds>;
// A finder's pixel widths in its own reading order.
using DataBarFinderPixels = std::array<std::uint32_t, kDataBarFinderElements>;

// The inner pair sums that tell the kinds apart: first and second element,
// second and third, third and fourth.
constexpr std::size_t kFinderPairSums = kDataBarFinderElements - 2;
using FinderPairSums = std::array<std::uint32_t, kFinderPairSums>;

constexpr FinderPairSums pairSumsOf(const DataBarFinderPattern& pattern) {
    FinderPairSums sums{};
    for (std::size_t j = 0; j < kFinderPairSums; ++j) sums[j] = pattern[j] + pattern[j + 1];
    return sums;
}

// Whether every pattern of a table is a finder (fifteen modules, the last
// two single ones) and no two share their pair sums, so that the sums tell
// the kind.
template <std::size_t Kinds>
constexpr bool findersTellable(const DataBarFinderTable<Kinds>& table) {
    for (std::size_t a = 0; a < Kinds; ++a) {
        std::uint32_t modules = 0;
        for (std::uint8_t w : table[a]) modules += w;
        if (modules != kDataBarFinderModules || table[a][3] != 1 || table[a][4] != 1) return false;
        for (std::size_t b = a + 1; b < Kinds; ++b) {
            if (pairSumsOf(table[a]) == pairSumsOf(table[b])) return false;
        }
    }
    return true;
}

constexpr int kNoFinderKind = -1;

// The kind (index into table) of the finder of the given pixel widths,
// `total` pixels in all, or kNoFinderKind.
template <std::size_t Kinds>
int finderKind(const DataBarFinderPixels& f, std::uint64_t total, const DataBarFinderTable<Kinds>& table) {
    constexpr std::uint64_t m = kDataBarFinderModules;
    // Cheap shape test before any rounding: the two last elements make two
    // modules, the two middle ones ten to twelve.
    const std::uint64_t tail = f[3] + f[4];
    const std::uint64_t middle = f[1] + f[2];
    if (total == 0 || tail * m > 3 * total || tail * m * 2 < total || middle * m < 9 * total ||
        middle * m > 13 * total) {
        return kNoFinderKind;
    }
    const auto modules = [&](std::uint64_t pixels) {
        return static_cast<std::uint32_t>(std::lround(static_cast<double>(pixels * m) / static_cast<double>(total)));
    };
    if (modules(tail) != 2) return kNoFinderKind;
    FinderPairSums sums{};
    for (std::size_t j = 0; j < kFinderPairSums; ++j) sums[j] = modules(std::uint64_t{f[j]} + f[j + 1]);
    for (std::size_t k = 0; k < Kinds; ++k) {
        if (pairSumsOf(table[k]) == sums) return static_cast<int>(k);
    }
    return kNoFinderKind;
}

}  // namespace vantry
