// Narrow/wide patterns of the Codabar characters and start/stop letters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vantry {

constexpr std::size_t kCodabarCharacterElements = 7;

struct CodabarRow {
    char character;
    // Narrow (0) / wide (1) flags of the seven elements in symbol order, bar
    // first, the first element in the highest bit.
    std::uint8_t pattern;
};

// Data characters first, then the start/stop letters A to D; both lookups
// rely on this order and take the first match.
constexpr std::array<CodabarRow, 20> kCodabarTable = {{
    {'0', 0b0000011}, {'1', 0b0000110}, {'2', 0b0001001}, {'3', 0b1100000},
    {'4', 0b0010010}, {'5', 0b1000010}, {'6', 0b0100001}, {'7', 0b0100100},
    {'8', 0b0110000}, {'9', 0b1001000}, {'-', 0b0001100}, {'$', 0b0011000},
    {':', 0b1000101}, {'/', 0b1010001}, {'.', 0b1010100}, {'+', 0b0010101},
    {'A', 0b0011010}, {'B', 0b0101001}, {'C', 0b0001011}, {'D', 0b0001110},
}};
static_assert(kCodabarTable.size() == 20);

constexpr std::size_t kCodabarFirstLetterRow = 16;
static_assert(kCodabarTable[kCodabarFirstLetterRow].character == 'A');
static_assert(kCodabarTable[kCodabarTable.size() - 1].character == 'D');

constexpr bool codabarPatternsDistinct() {
    for (std::size_t i = 0; i < kCodabarTable.size(); ++i) {
        if (kCodabarTable[i].pattern >= (1u << kCodabarCharacterElements)) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (kCodabarTable[i].pattern == kCodabarTable[j].pattern) return false;
    }
    return true;
}
static_assert(codabarPatternsDistinct());

}  // namespace vantry
