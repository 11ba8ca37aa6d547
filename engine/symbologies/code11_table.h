// Narrow/wide patterns of the Code 11 characters and its start/stop character.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vantry {

constexpr std::size_t kCode11CharacterElements = 5;

struct Code11Row {
    char character;
    // Narrow (0) / wide (1) flags of the five elements in symbol order, bar
    // first, the first element in the highest bit.
    std::uint8_t pattern;
};

// The data characters in lookup order; the first match wins.
constexpr std::array<Code11Row, 11> kCode11DataTable = {{
    {'0', 0b00001}, {'1', 0b10001}, {'2', 0b01001}, {'3', 0b11000},
    {'4', 0b00101}, {'5', 0b10100}, {'6', 0b01100}, {'7', 0b00011},
    {'8', 0b10010}, {'9', 0b10000}, {'-', 0b00100},
}};
static_assert(kCode11DataTable.size() == 11);

// The start and stop character, shown as "S" in the text. Read backwards it is
// the pattern of 6, which is why a start/stop read in the wrong direction at
// one end must be caught by comparing the two ends' directions.
constexpr std::uint8_t kCode11StartStopPattern = 0b00110;
constexpr char kCode11StartStopCharacter = 'S';

constexpr bool code11PatternsDistinct() {
    for (std::size_t i = 0; i < kCode11DataTable.size(); ++i) {
        if (kCode11DataTable[i].pattern >= (1u << kCode11CharacterElements)) return false;
        if (kCode11DataTable[i].pattern == kCode11StartStopPattern) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (kCode11DataTable[i].pattern == kCode11DataTable[j].pattern) return false;
    }
    return true;
}
static_assert(code11PatternsDistinct());

}  // namespace vantry
