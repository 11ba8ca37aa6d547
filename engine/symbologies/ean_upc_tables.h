// Tables of the EAN/UPC family: the edge sums that identify a digit, and the
// parity patterns that carry EAN-13's leading digit and UPC-E's check digit.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace vantry {

constexpr std::uint32_t kDigitsPerSet = 10;

// The two edge-to-similar-edge distances of a digit, in modules. With the
// digit's four widths taken space first as m0 m1 m2 m3: a = m2 + m3, b = m1 + m2.
// Distances between like edges survive ink spread, which single widths do not.
struct EdgeSums {
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    bool operator==(const EdgeSums&) const = default;
};

// Rows 0-9: digits 0-9 of number set A (odd parity); rows 10-19: digits 0-9 of
// number set B (even parity). Searched in row order. The digits 1 and 7, and 2
// and 8, share their edge sums within a set, so rows 7, 8, 17 and 18 are never
// the first match: those pairs are told apart by the width of their bars.
constexpr std::array<EdgeSums, 2 * kDigitsPerSet> kEdgeTable = {{
    {2, 3}, {3, 4}, {4, 3}, {2, 5}, {5, 4}, {4, 5}, {5, 2}, {3, 4}, {4, 3}, {3, 2},
    {5, 3}, {4, 4}, {3, 3}, {5, 5}, {2, 4}, {3, 5}, {2, 2}, {4, 4}, {3, 3}, {4, 2},
}};
static_assert(kEdgeTable.size() == 20);
static_assert(kEdgeTable[7] == kEdgeTable[1] && kEdgeTable[8] == kEdgeTable[2]);
static_assert(kEdgeTable[17] == kEdgeTable[11] && kEdgeTable[18] == kEdgeTable[12]);

// The number sets of six digits, the first digit in the most significant bit;
// a set bit stands for number set B (even parity), a clear bit for set A.
using ParityPattern = std::uint8_t;

constexpr bool allDistinct(const std::array<ParityPattern, kDigitsPerSet>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            if (rows[i] == rows[j]) return false;
        }
    }
    return true;
}

// The pattern with one more digit's parity appended at the low end.
constexpr ParityPattern withNextParity(ParityPattern pattern, bool evenParity) {
    return static_cast<ParityPattern>((pattern << 1) | (evenParity ? 1 : 0));
}

// The first row of `rows` that equals `pattern`: the digit that the pattern encodes.
constexpr std::optional<std::uint8_t> findParityRow(
    const std::array<ParityPattern, kDigitsPerSet>& rows, ParityPattern pattern) {
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row] == pattern) return static_cast<std::uint8_t>(row);
    }
    return std::nullopt;
}

// EAN-13: row d is the left-half pattern that encodes the leading digit d.
constexpr std::array<ParityPattern, kDigitsPerSet> kLeadingDigitParities = {
    0b000000, 0b001011, 0b001101, 0b001110, 0b010011,
    0b011001, 0b011100, 0b010101, 0b010110, 0b011010,
};
static_assert(kLeadingDigitParities.size() == 10);
static_assert(allDistinct(kLeadingDigitParities));

// UPC-E, number system 0: row d is the pattern of the six digits that encodes
// the check digit d. Number system 1 uses the complements, which no row holds.
constexpr std::array<ParityPattern, kDigitsPerSet> kUpceCheckParities = {
    0b111000, 0b110100, 0b110010, 0b110001, 0b101100,
    0b100110, 0b100011, 0b101010, 0b101001, 0b100101,
};
static_assert(kUpceCheckParities.size() == 10);
static_assert(allDistinct(kUpceCheckParities));

// 5-digit add-ons: row c is the pattern of the five digits that encodes their
// check value c = (3 x (d1 + d3 + d5) + 9 x (d2 + d4)) mod 10. (A 2-digit
// add-on's pattern is simply its value mod 4.)
constexpr std::array<ParityPattern, kDigitsPerSet> kAddOn5Parities = {
    0b11000, 0b10100, 0b10010, 0b10001, 0b01100,
    0b00110, 0b00011, 0b01010, 0b01001, 0b00101,
};
static_assert(kAddOn5Parities.size() == 10);
static_assert(allDistinct(kAddOn5Parities));

}  // namespace vantry
