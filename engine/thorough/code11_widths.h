// Code 11 as the two-width grid reader sees it: five elements per
// character, one of them wide ('0', '9', '-') or two (the other digits), a
// narrow gap between characters, and the start/stop character, two wide
// elements, at both ends.
#pragma once

#include <array>
#include <cstdint>

#include "engine/symbologies/code11_table.h"
#include "engine/thorough/blur_model.h"
#include "engine/thorough/two_width_code.h"

namespace vantry {

namespace code11_widths_detail {

constexpr std::array<std::uint16_t, kCode11DataTable.size()> dataFlags() {
    std::array<std::uint16_t, kCode11DataTable.size()> flags{};
    for (std::size_t i = 0; i < kCode11DataTable.size(); ++i) flags[i] = kCode11DataTable[i].pattern;
    return flags;
}
inline constexpr std::array<std::uint16_t, kCode11DataTable.size()> kDataFlags = dataFlags();
// The start/stop as the one pattern of its ends: so each end is read as a
// character where the grid puts it, and must match it clearly. Read the
// other way round it is the pattern of '6', so a symbol read backwards, or
// cut short at a '6', is told by the match and not by the fit alone.
inline constexpr std::array<std::uint16_t, 1> kEndFlags = {kCode11StartStopPattern};

}  // namespace code11_widths_detail

// Code 11 is printed with wide elements 2 to 3 times the narrow, and quiet
// zones of ten narrow units. Its decoder checks no check character (C, and
// K on longer symbols, are read as data), and its eleven patterns say
// little each: log2(11), 3.46 bits, against Codabar's 4 (sixteen patterns)
// and Code 39's 5.4 (forty-three). A symbol is read from five data
// characters on, 17.3 bits, about what Code 39's three (16.3) and Codabar's
// four (16) say; its start and stop must each match the start/stop clearly.
//
// The start begins with a narrow bar, which blur may thin to half its width
// or merge with the narrow space and wide bar after it into one of up to
// five units, or wash out with that space (noise and failing light do too),
// so that the outermost bar seen is the wide one two units in. The stop
// ends with a narrow bar after a wide space, which holds it apart: blur
// widens it to two units at most.
inline constexpr std::uint32_t kCode11StartStopWides = 2;
inline constexpr TwoWidthCode kCode11Widths{
    .elementsPerCharacter = kCode11CharacterElements,
    .widePerCharacter = 1,
    .mostWidePerCharacter = 2,
    .gapUnits = 1,
    .patterns = code11_widths_detail::kDataFlags,
    .dataCharacters = kCode11DataTable.size(),
    .start = {.pattern = kCode11StartStopPattern,
              .elements = kCode11CharacterElements,
              .wides = kCode11StartStopWides,
              .leastBarUnits = 0.5,
              .mostBarUnits = 5.0,
              .hiddenUnits = 2.0},
    .stop = {.pattern = kCode11StartStopPattern,
             .elements = kCode11CharacterElements,
             .wides = kCode11StartStopWides,
             .leastBarUnits = 0.5,
             .mostBarUnits = 2.0},
    .endPatterns = code11_widths_detail::kEndFlags,
    .minCharacters = 7,
    .leastRatio = 2.0,
    .mostRatio = 3.0,
    .quietUnits = 10.0,
    .leastMatch = kMinPatternCorrelation,
    .leastLooseMatch = 0.6,
    .weakEnds = false,
};
static_assert(alternatesThroughout(kCode11Widths) && !kCode11Widths.balancedCharacters());
static_assert(kCode11Widths.variableCharacters() && kCode11Widths.severalEnds() && kCode11Widths.widesWithinCounts());
static_assert(wideCount(kCode11StartStopPattern) == kCode11StartStopWides);
// The start's first bar, a narrow space and a wide bar at the widest ratio.
static_assert(kCode11Widths.start.mostBarUnits == 1.0 + 1.0 + kCode11Widths.mostRatio);
// Five data characters between start and stop: 7 characters, 41 elements
// with the gaps, 50 narrow units at the narrowest ratio when each holds one
// wide element; each with two, one unit more.
static_assert(kCode11Widths.symbolElements(7) == 41);
static_assert(kCode11Widths.symbolUnits(7, 2.0) == 50.0 && kCode11Widths.symbolUnits(7, 2.0, 1) == 51.0);
static_assert(kCode11Widths.widestCharactersIn(kCode11Widths.symbolUnits(7, 2.5, 5), 2.5) == 7.0);

// Each character with the gap after it is half ink or more (its wide
// elements bars, or a bar and a space), and so is the start/stop: a
// symbol's spans may be screened for ink as Codabar's are (see SpanScreen).
namespace code11_widths_detail {

// The share of a character and its gap that is bar, at this ratio.
constexpr double inkShare(std::uint16_t pattern, double ratio) {
    return vantry::inkShare(pattern, kCode11CharacterElements, kCode11Widths.gapUnits, ratio);
}
constexpr bool halfInkOrMore() {
    for (const double ratio : {kCode11Widths.leastRatio, kCode11Widths.mostRatio}) {
        for (const std::uint16_t p : kDataFlags) {
            if (inkShare(p, ratio) < 0.5) return false;
        }
        if (inkShare(kCode11StartStopPattern, ratio) < 0.5) return false;
    }
    return true;
}

}  // namespace code11_widths_detail

static_assert(code11_widths_detail::halfInkOrMore());

}  // namespace vantry
