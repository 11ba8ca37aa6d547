// Interleaved 2 of 5 as the two-width grid reader sees it: a character is a
// pair of digits, ten elements with no gap between pairs, the five bars
// carrying the first digit and the five spaces the second; a start of four
// narrow elements and a stop of a wide bar, a narrow space and a narrow bar.
#pragma once

#include <array>
#include <cstdint>

#include "engine/symbologies/interleaved2of5_table.h"
#include "engine/thorough/two_width_code.h"

namespace vantry {

namespace i2of5_widths_detail {

constexpr std::uint32_t kDigits = kI2of5DigitPatterns.size();
constexpr std::uint32_t kPairs = kDigits * kDigits;
constexpr std::uint32_t kPairElements = 2 * kI2of5DigitElements;

// The pair (first, second) as ten wide flags, the first bar in the highest
// bit: bar k is the first digit's element k, the space after it the second's.
constexpr std::uint16_t pairFlags(std::uint32_t first, std::uint32_t second) {
    std::uint16_t flags = 0;
    for (std::uint32_t k = 0; k < kI2of5DigitElements; ++k) {
        const std::uint32_t shift = kI2of5DigitElements - 1 - k;
        const auto bar = static_cast<std::uint16_t>((kI2of5DigitPatterns[first] >> shift) & 1u);
        const auto space = static_cast<std::uint16_t>((kI2of5DigitPatterns[second] >> shift) & 1u);
        flags = static_cast<std::uint16_t>(flags << 2 | bar << 1 | space);
    }
    return flags;
}

// Row 10 first + second: the pairs in the order of their digits.
constexpr std::array<std::uint16_t, kPairs> pairPatterns() {
    std::array<std::uint16_t, kPairs> patterns{};
    for (std::uint32_t first = 0; first < kDigits; ++first) {
        for (std::uint32_t second = 0; second < kDigits; ++second) {
            patterns[first * kDigits + second] = pairFlags(first, second);
        }
    }
    return patterns;
}
inline constexpr std::array<std::uint16_t, kPairs> kPairPatterns = pairPatterns();

constexpr std::uint32_t countBits(std::uint32_t bits) {
    std::uint32_t n = 0;
    for (; bits != 0; bits &= bits - 1) ++n;
    return n;
}

// Every pair is four wide elements of ten, two among its bars and two among
// its spaces; no two pairs share a pattern.
constexpr bool pairsWellFormed() {
    constexpr std::uint32_t kBarFlags = 0b1010101010;
    for (std::uint32_t i = 0; i < kPairs; ++i) {
        const std::uint16_t flags = kPairPatterns[i];
        if (flags >= (1u << kPairElements) || countBits(flags) != 4 || countBits(flags & kBarFlags) != 2) return false;
        for (std::uint32_t j = 0; j < i; ++j) {
            if (kPairPatterns[j] == flags) return false;
        }
    }
    return true;
}
static_assert(pairsWellFormed());
// "38": bars W W n n n (3), spaces W n n W n (8).
static_assert(kPairPatterns[38] == 0b1110000100);

}  // namespace i2of5_widths_detail

// Interleaved 2 of 5 is printed with wide elements 2 to 3 times the narrow,
// and read from six digits on (three pairs): shorter symbols are too easily
// found in other print. Its quiet zones are ten narrow units: inside a
// symbol a wide space, three at most, must never stand for one.
//
// With a hundred patterns for every pair and no check that every symbol
// carries, some pattern matches almost any blurred stretch of print at 0.8:
// a pair is read only where its pattern matches it at 0.9, and a grid's
// ratio measured on pairs matching at 0.8 at least.
//
// The start's bars are narrow with narrow spaces after them, and a pair may
// begin with six narrow elements ("77"): blur merges them all, and the wide
// bar after them, into one bar of up to thirteen and a half units, or
// washes them out, the first pair's first wide bar then seen first, ten
// units in at most. The stop is a
// wide bar and two narrow elements after a pair that may end with six
// narrow ones: merged, eleven and a half units; washed out, the wide bar is
// seen last. Either may thin to half a unit. Inside the symbol two pairs
// may meet in twelve narrow elements ("33" then "77"): blurred together
// with a wide bar beside them, fifteen and a half units. Blurred narrow
// elements merge into elements about as wide as the quiet zone: it stands
// out from them by half as much again, not twice.
inline constexpr TwoWidthCode kI2of5Widths{
    .elementsPerCharacter = i2of5_widths_detail::kPairElements,
    .widePerCharacter = 4,
    .mostWidePerCharacter = 4,
    .gapUnits = 0,
    .patterns = i2of5_widths_detail::kPairPatterns,
    .dataCharacters = i2of5_widths_detail::kPairs,
    .start = {.pattern = 0b0000,
              .elements = 4,
              .wides = 0,
              .leastBarUnits = 0.5,
              .mostBarUnits = 13.5,
              .hiddenUnits = 10.0},
    .stop = {.pattern = 0b100,
             .elements = 3,
             .wides = 1,
             .leastBarUnits = 0.5,
             .mostBarUnits = 11.5,
             .hiddenUnits = 2.0},
    .endPatterns = {},
    .minCharacters = 5,
    .leastRatio = 2.0,
    .mostRatio = 3.0,
    .quietUnits = 10.0,
    .endContrast = 1.5,
    .mostMergedUnits = 15.5,
    .leastMatch = 0.9,
    .leastLooseMatch = 0.8,
    .weakEnds = true,
};
static_assert(alternatesThroughout(kI2of5Widths) && kI2of5Widths.balancedCharacters());
static_assert(!kI2of5Widths.variableCharacters() && kI2of5Widths.widesWithinCounts());
// Three pairs are 37 elements and 50 narrow units at the narrowest ratio.
static_assert(kI2of5Widths.symbolElements(5) == 37 && kI2of5Widths.charactersOf(37.0) == 5.0);
static_assert(kI2of5Widths.symbolUnits(5, 2.0) == 50.0 && kI2of5Widths.charactersIn(50.0, 2.0) == 5.0);

}  // namespace vantry
