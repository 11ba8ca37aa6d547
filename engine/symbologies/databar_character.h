// What the GS1 DataBar family shares about its characters: element widths
// in modules measured from a character's own width, the (n,k) value of a
// width pattern, the count of patterns a group holds, and the GTIN check digit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vantry {

// The most elements a DataBar character has (DataBar Limited: 7 bars, 7 spaces).
constexpr std::uint32_t kDataBarMaxElements = 14;

using DataBarWidths = std::array<std::uint8_t, kDataBarMaxElements>;

// Which class of element holds at least one single module: the "odd"
// elements of a character are its 1st, 3rd, 5th, ... in reading order
// (positions 0, 2, 4, ... here), the "even" ones the others.
enum class NarrowIn { Odd, Even };

// Widths in modules of a character of `count` elements and `modules`
// modules, from its pixel widths in reading order. Distances between edges
// of the same kind (an element and the next together) are rounded to whole
// modules of the character's own width; ink spread and blur move both edges
// of such a pair alike. Those sums fix the widths but for one shift between
// odd and even elements, which the class holding a single module settles.
// False when the pixels fit no pattern of whole modules.
bool measureCharacter(const std::uint32_t* pixels, std::uint32_t count, std::uint32_t modules, NarrowIn narrow,
                      DataBarWidths& widths);

// Splits a character's widths in modules into its odd elements (positions
// 0, 2, 4, ... in reading order) and its even ones, N of each; returns the
// modules of the odd ones, which tell the character's group.
template <std::size_t N>
std::uint32_t splitOddEven(const DataBarWidths& widths, std::array<std::uint8_t, N>& odd,
                           std::array<std::uint8_t, N>& even) {
    static_assert(2 * N <= kDataBarMaxElements);
    std::uint32_t oddModules = 0;
    for (std::size_t j = 0; j < N; ++j) {
        odd[j] = widths[2 * j];
        even[j] = widths[2 * j + 1];
        oddModules += odd[j];
    }
    return oddModules;
}

// Largest module sum and widest element among DataBar character patterns.
constexpr std::uint32_t kDataBarMaxModules = 26;
constexpr std::uint32_t kDataBarMaxWidth = 9;

// kCompositions[c][m][x]: the ways to write m modules as c elements of 1 to x modules.
using CompositionTable =
    std::array<std::array<std::array<std::uint32_t, kDataBarMaxWidth + 1>, kDataBarMaxModules + 1>,
               kDataBarMaxElements + 1>;
constexpr CompositionTable kCompositions = [] {
    CompositionTable table{};
    for (std::uint32_t x = 0; x <= kDataBarMaxWidth; ++x) table[0][0][x] = 1;
    for (std::uint32_t c = 1; c <= kDataBarMaxElements; ++c) {
        for (std::uint32_t m = 0; m <= kDataBarMaxModules; ++m) {
            for (std::uint32_t x = 0; x <= kDataBarMaxWidth; ++x) {
                std::uint32_t ways = 0;
                for (std::uint32_t w = 1; w <= x && w <= m; ++w) ways += table[c - 1][m - w][x];
                table[c][m][x] = ways;
            }
        }
    }
    return table;
}();

// The number of patterns of `count` elements, each 1 to maxWidth modules,
// `modules` in all; with needNarrow only those where some element is a
// single module (those without are patterns of elements 2 to maxWidth wide,
// one module less each).
constexpr std::uint32_t patternCount(std::uint32_t modules, std::uint32_t count, std::uint32_t maxWidth,
                                     bool needNarrow) {
    if (modules > kDataBarMaxModules || count > kDataBarMaxElements || maxWidth > kDataBarMaxWidth) return 0;
    const std::uint32_t all = kCompositions[count][modules][maxWidth];
    if (!needNarrow || maxWidth == 0) return all;
    const std::uint32_t noneNarrow = modules >= count ? kCompositions[count][modules - count][maxWidth - 1] : 0;
    return all - noneNarrow;
}
static_assert(patternCount(12, 4, 8, false) == 161 && patternCount(13, 4, 8, false) == 204);
static_assert(patternCount(12, 4, 7, true) == 114 && patternCount(17, 7, 6, true) == 6454);

// The rank of the pattern of `count` widths among all patterns of its
// module sum counted by patternCount (the width-to-value rule of the
// DataBar characters). The widths must lie within 1 and maxWidth.
std::uint32_t patternValue(const std::uint8_t* widths, std::uint32_t count, std::uint32_t maxWidth, bool noNarrow);

// The GTIN check digit of 13 digit characters: weights 3 and 1 from the
// rightmost digit, as for every GTIN.
std::uint8_t gtinCheckDigit(const std::uint8_t* digits13);

}  // namespace vantry
