// Narrow/wide patterns of the Interleaved 2 of 5 digits.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace vantry {

constexpr std::size_t kI2of5DigitElements = 5;

// Narrow (0) / wide (1) flags of a digit's five elements, the first element in
// the highest bit. The row index is the digit; lookup takes the first match.
constexpr std::array<std::uint8_t, 10> kI2of5DigitPatterns = {
    0b00110,  // 0
    0b10001,  // 1
    0b01001,  // 2
    0b11000,  // 3
    0b00101,  // 4
    0b10100,  // 5
    0b01100,  // 6
    0b00011,  // 7
    0b10010,  // 8
    0b01010,  // 9
};
static_assert(kI2of5DigitPatterns.size() == 10);

// Every digit is two wide elements out of five, and no two digits share one.
constexpr bool i2of5PatternsWellFormed() {
    for (std::size_t i = 0; i < kI2of5DigitPatterns.size(); ++i) {
        if (std::popcount(kI2of5DigitPatterns[i]) != 2) return false;
        if (kI2of5DigitPatterns[i] >= (1u << kI2of5DigitElements)) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (kI2of5DigitPatterns[i] == kI2of5DigitPatterns[j]) return false;
    }
    return true;
}
static_assert(i2of5PatternsWellFormed());

}  // namespace vantry
