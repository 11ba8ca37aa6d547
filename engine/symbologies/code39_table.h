// The Code 39 character set: the 43 data characters in the order of their
// check-character values, then the start/stop pattern.
#pragma once

#include <array>
#include <cstdint>

namespace vantry {

struct Code39Row {
    char character;
    // Wide (1) / narrow (0) flags of the nine elements; the first element, a
    // bar, is the most significant of the nine bits, so the literals read in
    // element order.
    std::uint16_t wideFlags;
};

constexpr std::uint32_t kCode39ElementsPerCharacter = 9;
constexpr std::uint32_t kCode39DataCharacterCount = 43;
constexpr std::uint32_t kCode39StartStopRow = 43;

// A row's index is its value for the modulo 43 check character, so the order
// matters. The last row is the asterisk; it is never matched as data.
constexpr std::array<Code39Row, 44> kCode39Table = {{
    {'0', 0b000110100}, {'1', 0b100100001}, {'2', 0b001100001}, {'3', 0b101100000},
    {'4', 0b000110001}, {'5', 0b100110000}, {'6', 0b001110000}, {'7', 0b000100101},
    {'8', 0b100100100}, {'9', 0b001100100}, {'A', 0b100001001}, {'B', 0b001001001},
    {'C', 0b101001000}, {'D', 0b000011001}, {'E', 0b100011000}, {'F', 0b001011000},
    {'G', 0b000001101}, {'H', 0b100001100}, {'I', 0b001001100}, {'J', 0b000011100},
    {'K', 0b100000011}, {'L', 0b001000011}, {'M', 0b101000010}, {'N', 0b000010011},
    {'O', 0b100010010}, {'P', 0b001010010}, {'Q', 0b000000111}, {'R', 0b100000110},
    {'S', 0b001000110}, {'T', 0b000010110}, {'U', 0b110000001}, {'V', 0b011000001},
    {'W', 0b111000000}, {'X', 0b010010001}, {'Y', 0b110010000}, {'Z', 0b011010000},
    {'-', 0b010000101}, {'.', 0b110000100}, {' ', 0b011000100}, {'$', 0b010101000},
    {'/', 0b010100010}, {'+', 0b010001010}, {'%', 0b000101010}, {'*', 0b010010100},
}};
static_assert(kCode39Table.size() == kCode39DataCharacterCount + 1);

namespace code39_table_checks {

constexpr std::uint16_t kSpaceFlags = 0b010101010;

constexpr std::uint32_t countBits(std::uint32_t bits) {
    std::uint32_t n = 0;
    for (; bits != 0; bits &= bits - 1) ++n;
    return n;
}

// Every character is three wide elements out of nine; all but $ / + % have
// exactly one wide space, those four have three. No pattern repeats.
constexpr bool tableIsWellFormed() {
    for (std::uint32_t i = 0; i < kCode39Table.size(); ++i) {
        const std::uint16_t flags = kCode39Table[i].wideFlags;
        if (flags >= (1u << kCode39ElementsPerCharacter) || countBits(flags) != 3) return false;
        const std::uint32_t wideSpaces = countBits(flags & kSpaceFlags);
        const char c = kCode39Table[i].character;
        const bool threeSpaces = c == '$' || c == '/' || c == '+' || c == '%';
        if (wideSpaces != (threeSpaces ? 3u : 1u)) return false;
        for (std::uint32_t j = 0; j < i; ++j) {
            if (kCode39Table[j].wideFlags == flags) return false;
        }
    }
    return true;
}
static_assert(tableIsWellFormed());
static_assert(kCode39Table[kCode39StartStopRow].character == '*');

}  // namespace code39_table_checks

}  // namespace vantry
