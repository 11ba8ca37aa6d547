// Code 39 as the two-width grid reader sees it: nine elements per character,
// three of them wide, the asterisk at both ends.
#pragma once

#include <array>
#include <cstdint>

#include "engine/symbologies/code39_table.h"
#include "engine/thorough/two_width_grid.h"

namespace vantry {

namespace code39_widths_detail {

constexpr std::array<std::uint16_t, kCode39Table.size()> wideFlags() {
    std::array<std::uint16_t, kCode39Table.size()> flags{};
    for (std::size_t i = 0; i < kCode39Table.size(); ++i) flags[i] = kCode39Table[i].wideFlags;
    return flags;
}
inline constexpr std::array<std::uint16_t, kCode39Table.size()> kWideFlags = wideFlags();

}  // namespace code39_widths_detail

// Code 39 is printed with wide elements 2 to 3 times the narrow. Without a
// check character a symbol of one or two characters says too little to be
// read from a model: blurred print elsewhere matches it too often. Those
// are left to the edges.
inline constexpr TwoWidthCode kCode39Widths{
    .elementsPerCharacter = kCode39ElementsPerCharacter,
    .widePerCharacter = 3,
    .patterns = code39_widths_detail::kWideFlags,
    .dataCharacters = kCode39DataCharacterCount,
    .start = kCode39Table[kCode39StartStopRow].wideFlags,
    .stop = kCode39Table[kCode39StartStopRow].wideFlags,
    .minCharacters = 5,
    .leastRatio = 2.0,
    .mostRatio = 3.0,
};

}  // namespace vantry
