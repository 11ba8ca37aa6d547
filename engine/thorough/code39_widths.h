// Code 39 as the two-width grid reader sees it: nine elements per character,
// three of them wide, the asterisk at both ends.
#pragma once

#include <array>
#include <cstdint>

#include "engine/symbologies/code39_table.h"
#include "engine/thorough/blur_model.h"
#include "engine/thorough/two_width_code.h"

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
//
// The asterisk begins and ends with a narrow bar, which blur may thin to half
// its width or merge with the narrow space and the wide bar beside it into
// one of up to five and a half units. At the start the first bar has a wide
// space after it, so blur widens it to two units at most.
inline constexpr std::uint32_t kCode39WidePerCharacter = 3;
inline constexpr TwoWidthEnd kCode39Asterisk{
    .pattern = kCode39Table[kCode39StartStopRow].wideFlags,
    .elements = kCode39ElementsPerCharacter,
    .wides = kCode39WidePerCharacter,
    .leastBarUnits = 0.5,
    .mostBarUnits = 5.5,
};
inline constexpr TwoWidthCode kCode39Widths{
    .elementsPerCharacter = kCode39ElementsPerCharacter,
    .widePerCharacter = kCode39WidePerCharacter,
    .mostWidePerCharacter = kCode39WidePerCharacter,
    .gapUnits = 1,
    .patterns = code39_widths_detail::kWideFlags,
    .dataCharacters = kCode39DataCharacterCount,
    .start = {.pattern = kCode39Asterisk.pattern,
              .elements = kCode39Asterisk.elements,
              .wides = kCode39Asterisk.wides,
              .leastBarUnits = kCode39Asterisk.leastBarUnits,
              .mostBarUnits = 2.0},
    .stop = kCode39Asterisk,
    .endPatterns = {},
    .minCharacters = 5,
    .leastRatio = 2.0,
    .mostRatio = 3.0,
    .quietUnits = 5.0,
    .leastMatch = kMinPatternCorrelation,
    .leastLooseMatch = 0.6,
    .weakEnds = false,
};
static_assert(alternatesThroughout(kCode39Widths) && !kCode39Widths.balancedCharacters());
static_assert(!kCode39Widths.variableCharacters() && kCode39Widths.widesWithinCounts());

}  // namespace vantry
