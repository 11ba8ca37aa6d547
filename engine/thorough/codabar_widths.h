// Codabar as the two-width grid reader sees it: seven elements per
// character, two of them wide (digits, '-', '$') or three (':', '/', '.',
// '+'), a narrow gap between characters, and at each end one of the letters
// A to D, three wide elements each.
#pragma once

#include <array>
#include <cstdint>

#include "engine/symbologies/codabar_table.h"
#include "engine/thorough/blur_model.h"
#include "engine/thorough/two_width_code.h"

namespace vantry {

namespace codabar_widths_detail {

constexpr std::size_t kLetters = kCodabarTable.size() - kCodabarFirstLetterRow;

// The wide flags of rows [from, from + count) of the table.
template <std::size_t count>
constexpr std::array<std::uint16_t, count> rowFlags(std::size_t from) {
    std::array<std::uint16_t, count> flags{};
    for (std::size_t i = 0; i < count; ++i) flags[i] = kCodabarTable[from + i].pattern;
    return flags;
}
inline constexpr std::array<std::uint16_t, kCodabarFirstLetterRow> kDataFlags = rowFlags<kCodabarFirstLetterRow>(0);
inline constexpr std::array<std::uint16_t, kLetters> kLetterFlags = rowFlags<kLetters>(kCodabarFirstLetterRow);

}  // namespace codabar_widths_detail

// Codabar is printed with wide elements 2 to 3 times the narrow, and quiet
// zones of ten narrow units. It carries no check character: a symbol is
// read from four data characters on, which say about as much as Code 39's
// three (sixteen patterns each against forty-three), and its start and stop
// letters must each match one letter clearly.
//
// Every letter begins with a narrow bar, which blur may thin to half its
// width or merge with the narrow space and wide bar after it (A) into one
// of up to five and a half units; B ends with a wide bar after a narrow
// space and bar, as wide merged.
inline constexpr TwoWidthEnd kCodabarLetter{
    .pattern = codabar_widths_detail::kLetterFlags[0],
    .elements = kCodabarCharacterElements,
    .wides = 3,
    .leastBarUnits = 0.5,
    .mostBarUnits = 5.5,
};
inline constexpr TwoWidthCode kCodabarWidths{
    .elementsPerCharacter = kCodabarCharacterElements,
    .widePerCharacter = 2,
    .mostWidePerCharacter = 3,
    .gapUnits = 1,
    .patterns = codabar_widths_detail::kDataFlags,
    .dataCharacters = kCodabarFirstLetterRow,
    .start = kCodabarLetter,
    .stop = kCodabarLetter,
    .endPatterns = codabar_widths_detail::kLetterFlags,
    .minCharacters = 6,
    .leastRatio = 2.0,
    .mostRatio = 3.0,
    .quietUnits = 10.0,
    .leastMatch = kMinPatternCorrelation,
    .leastLooseMatch = 0.6,
    .weakEnds = false,
};
static_assert(alternatesThroughout(kCodabarWidths) && !kCodabarWidths.balancedCharacters());
static_assert(kCodabarWidths.variableCharacters() && kCodabarWidths.severalEnds() &&
              kCodabarWidths.widesWithinCounts());
// Four digits between two letters: 6 characters, 47 elements, 61 narrow
// units at the narrowest ratio; each ':' among them one unit more.
static_assert(kCodabarWidths.symbolElements(6) == 47);
static_assert(kCodabarWidths.widestCharactersIn(kCodabarWidths.symbolUnits(6, 2.5, 4), 2.5) == 6.0);

// Each character with the gap after it is half ink or more (two wide
// elements: a bar and a space), each letter more than four tenths at any
// printed ratio: a symbol's spans may be screened for ink as Interleaved 2
// of 5's are (see SpanScreen).
namespace codabar_widths_detail {

// The share of a character and its gap that is bar, at this ratio.
constexpr double inkShare(std::uint16_t pattern, double ratio) {
    return vantry::inkShare(pattern, kCodabarCharacterElements, kCodabarWidths.gapUnits, ratio);
}
constexpr bool halfInkOrMore() {
    for (const double ratio : {kCodabarWidths.leastRatio, kCodabarWidths.mostRatio}) {
        for (const std::uint16_t p : kDataFlags) {
            if (inkShare(p, ratio) < 0.5) return false;
        }
        for (const std::uint16_t p : kLetterFlags) {
            if (inkShare(p, ratio) <= 0.4) return false;
        }
    }
    return true;
}

}  // namespace codabar_widths_detail

static_assert(codabar_widths_detail::halfInkOrMore());
static_assert(kCodabarWidths.symbolUnits(6, 2.0) == 61.0 && kCodabarWidths.symbolUnits(6, 2.0, 1) == 62.0);

}  // namespace vantry
