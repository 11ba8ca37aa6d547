// The Code 93 characters: three bars and three spaces of one to four modules,
// nine modules in all, and the start/stop character.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vantry {

constexpr std::uint32_t kCode93CharacterElements = 6;
constexpr std::uint32_t kCode93CharacterModules = 9;
constexpr std::uint32_t kCode93ValueCount = 47;

// The four shift characters, ($) (%) (/) (+), take the values after the 43
// printable ones; their `character` is the Code 39 shift they stand for.
constexpr std::uint8_t kCode93FirstShift = 43;

struct Code93Row {
    char character;
    // Module counts of bar, space, bar, space, bar, space, first element in
    // the highest decimal digit.
    std::uint32_t widths;
};

// Indexed by character value, the value the check characters sum.
constexpr std::array<Code93Row, kCode93ValueCount> kCode93Table = {{
    {'0', 131112}, {'1', 111213}, {'2', 111312}, {'3', 111411}, {'4', 121113}, {'5', 121212},
    {'6', 121311}, {'7', 111114}, {'8', 131211}, {'9', 141111}, {'A', 211113}, {'B', 211212},
    {'C', 211311}, {'D', 221112}, {'E', 221211}, {'F', 231111}, {'G', 112113}, {'H', 112212},
    {'I', 112311}, {'J', 122112}, {'K', 132111}, {'L', 111123}, {'M', 111222}, {'N', 111321},
    {'O', 121122}, {'P', 131121}, {'Q', 212112}, {'R', 212211}, {'S', 211122}, {'T', 211221},
    {'U', 221121}, {'V', 222111}, {'W', 112122}, {'X', 112221}, {'Y', 122121}, {'Z', 123111},
    {'-', 121131}, {'.', 311112}, {' ', 311211}, {'$', 321111}, {'/', 112131}, {'+', 113121},
    {'%', 211131}, {'$', 121221}, {'%', 312111}, {'/', 311121}, {'+', 122211},
}};

// Start and stop share a pattern; the stop is followed by a one-module bar
// that ends the symbol.
constexpr std::uint32_t kCode93StartStopWidths = 111141;

// Module count of element j (0 to 5) of a pattern.
constexpr std::uint32_t code93Element(std::uint32_t widths, std::size_t j) {
    std::uint32_t divisor = 1;
    for (std::size_t k = j + 1; k < kCode93CharacterElements; ++k) divisor *= 10;
    return widths / divisor % 10;
}

// A pattern is told by the widths of its four pairs of neighbouring
// elements, bar plus space and space plus bar: edges of the same kind lie
// that far apart whatever the print's ink spread did to the bars.
constexpr std::uint32_t code93PairSignature(const std::array<std::uint32_t, kCode93CharacterElements>& modules) {
    std::uint32_t signature = 0;
    for (std::size_t j = 0; j + 1 < kCode93CharacterElements - 1; ++j) {
        signature = signature * 10 + modules[j] + modules[j + 1];
    }
    return signature;
}

constexpr std::uint32_t code93PairSignature(std::uint32_t widths) {
    std::array<std::uint32_t, kCode93CharacterElements> modules{};
    for (std::size_t j = 0; j < kCode93CharacterElements; ++j) modules[j] = code93Element(widths, j);
    return code93PairSignature(modules);
}

namespace code93_detail {

constexpr bool wellFormed(std::uint32_t widths) {
    std::uint32_t sum = 0;
    for (std::size_t j = 0; j < kCode93CharacterElements; ++j) {
        const std::uint32_t m = code93Element(widths, j);
        if (m < 1 || m > 4) return false;
        sum += m;
    }
    return sum == kCode93CharacterModules && widths / 1000000 == 0;
}

constexpr bool tableSound() {
    if (!wellFormed(kCode93StartStopWidths)) return false;
    for (std::size_t i = 0; i < kCode93Table.size(); ++i) {
        if (!wellFormed(kCode93Table[i].widths)) return false;
        const std::uint32_t signature = code93PairSignature(kCode93Table[i].widths);
        if (signature == code93PairSignature(kCode93StartStopWidths)) return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (signature == code93PairSignature(kCode93Table[j].widths)) return false;
        }
    }
    return true;
}
static_assert(tableSound(), "every Code 93 pattern is nine modules and told apart by its pair widths");

}  // namespace code93_detail

}  // namespace vantry
