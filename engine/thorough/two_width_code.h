// What the two-width grid reader needs to know of a symbology of narrow and
// wide elements whose characters all have the same count of elements: its
// characters, its start and stop, its ratios and its quiet zone.
#pragma once

#include <cstdint>
#include <span>

#include "engine/thorough/end_bars.h"

namespace vantry {

// A start or stop pattern: its elements (the first a bar) and their wide
// flags. Blur may thin the pattern's outer bar to leastBarUnits narrow units,
// or merge it with the elements beside it into one bar of up to mostBarUnits;
// or wash out its outer narrow elements (and the next character's), so
// that the outermost bar seen lies up to hiddenUnits inside the pattern's
// outer edge, a narrow bar and space at a time.
struct TwoWidthEnd {
    std::uint16_t pattern = 0;  // the first element in the highest bit
    std::uint32_t elements = 0;
    std::uint32_t wides = 0;
    double leastBarUnits = 0.0;
    double mostBarUnits = 0.0;
    double hiddenUnits = 0.0;

    // The pattern's width in narrow units at a wide/narrow ratio.
    constexpr double units(double ratio) const { return elements + wides * (ratio - 1.0); }
};

// How many of a pattern's elements are wide.
constexpr std::uint32_t wideCount(std::uint32_t pattern) {
    std::uint32_t n = 0;
    for (; pattern != 0; pattern &= pattern - 1) ++n;
    return n;
}

// The share of a character of `elements` elements (the first a bar, wide
// flags `pattern`, the first element in the highest bit) and the gap of
// gapUnits after it that is bar, at this wide/narrow ratio.
constexpr double inkShare(std::uint16_t pattern, std::uint32_t elements, std::uint32_t gapUnits, double ratio) {
    double ink = 0.0;
    double all = gapUnits;
    for (std::uint32_t e = 0; e < elements; ++e) {
        const double width = ((pattern >> (elements - 1 - e)) & 1u) != 0 ? ratio : 1.0;
        if (e % 2 == 0) ink += width;
        all += width;
    }
    return ink / all;
}

// What the reader needs to know of a two-width symbology whose characters
// all have the same count of elements: so many elements (the first a bar),
// from widePerCharacter to mostWidePerCharacter of them wide (Codabar's
// digits have two, its punctuation three; Code 39's characters all have
// three), gapUnits narrow units of light between characters (none when the
// characters run on, each ending in a space), and a start and stop pattern
// of their own, or each one of several (endPatterns).
struct TwoWidthCode {
    std::uint32_t elementsPerCharacter = 0;
    std::uint32_t widePerCharacter = 0;
    std::uint32_t mostWidePerCharacter = 0;
    std::uint32_t gapUnits = 0;
    // Wide flags of each character's elements, the first element in the
    // highest bit; data characters first.
    std::span<const std::uint16_t> patterns;
    std::uint32_t dataCharacters = 0;  // patterns[0, dataCharacters) are data
    // The start's and stop's elements, wide counts and how blur shows them;
    // their patterns, where each is one of several (Codabar's letters A to
    // D), endPatterns, each of start.elements elements, start.wides wide.
    // An end of one pattern listed there is read as a character too, and
    // must match it clearly (Code 11's start/stop, which read backwards is
    // a data character).
    TwoWidthEnd start;
    TwoWidthEnd stop;
    std::span<const std::uint16_t> endPatterns;
    std::uint32_t minCharacters = 0;   // start and stop included
    double leastRatio = 0.0;           // wide/narrow ratios printed
    double mostRatio = 0.0;
    double quietUnits = 0.0;           // narrow units of quiet zone, unless cut by the image border
    // A quiet zone is this many times as wide as the elements beside it,
    // blur merging them (see findEndBars), and none of those spans more
    // units than this.
    double endContrast = kEndContrast;
    double mostMergedUnits = kMaxElementModules;
    // A character is read when its pattern matches it at least this well,
    // and a grid's ratio measured on characters each matching at least
    // leastLooseMatch: the more patterns a code has, the better some one of
    // them matches any blurred stretch of print.
    double leastMatch = 0.0;
    double leastLooseMatch = 0.0;
    // The start and stop fit almost any blurred edge (Interleaved 2 of 5's
    // start is four narrow elements): spans are screened on the line's edges
    // and light before any end is fitted, a grid's characters must be
    // balanced on it, and each grid is given a first look before its ratios
    // are searched. The balance needs balanced characters.
    bool weakEnds = false;

    // Whether some characters have more wide elements than others, and so
    // a symbol's width tells its count only with the wide elements it holds.
    constexpr bool variableCharacters() const { return mostWidePerCharacter != widePerCharacter; }
    // Whether the start and stop are each one of the end patterns listed
    // (several, or one that must be told from the data characters).
    constexpr bool severalEnds() const { return !endPatterns.empty(); }
    // A character's width in narrow units (of the fewest wide elements),
    // and with its gap; the widest character's width.
    constexpr double characterUnits(double ratio) const {
        return elementsPerCharacter + widePerCharacter * (ratio - 1.0);
    }
    constexpr double strideUnits(double ratio) const { return characterUnits(ratio) + gapUnits; }
    constexpr double widestCharacterUnits(double ratio) const {
        return elementsPerCharacter + mostWidePerCharacter * (ratio - 1.0);
    }
    // The wide elements beyond the fewest that `characters` characters
    // (the start and stop counted) may hold in their data characters.
    constexpr std::uint32_t mostExtraWides(std::uint32_t characters) const {
        return (characters - 2) * (mostWidePerCharacter - widePerCharacter);
    }
    // A symbol's width from the start's outer edge to the stop's, for
    // `characters` characters counting the start and stop, whose data
    // characters hold extraWides wide elements beyond the fewest.
    constexpr double symbolUnits(std::uint32_t characters, double ratio, std::uint32_t extraWides = 0) const {
        const double units = characters * strideUnits(ratio) - gapUnits + (start.units(ratio) - characterUnits(ratio)) +
                             (stop.units(ratio) - characterUnits(ratio));
        return extraWides == 0 ? units : units + extraWides * (ratio - 1.0);
    }
    // How many characters (the start and stop counted) a symbol this many
    // units wide holds: symbolUnits solved for them.
    constexpr double charactersIn(double units, double ratio) const {
        return (units + gapUnits - (start.units(ratio) - characterUnits(ratio)) -
                (stop.units(ratio) - characterUnits(ratio))) /
               strideUnits(ratio);
    }
    // How many characters (the start and stop counted) a symbol this many
    // units wide holds whose data characters all have the most wide
    // elements: the fewest it may hold.
    constexpr double widestCharactersIn(double units, double ratio) const {
        const double extra = (mostWidePerCharacter - widePerCharacter) * (ratio - 1.0);
        return (units + 2.0 * extra + gapUnits - (start.units(ratio) - characterUnits(ratio)) -
                (stop.units(ratio) - characterUnits(ratio))) /
               (strideUnits(ratio) + extra);
    }
    // How many characters (the start and stop counted) a symbol of this
    // many elements holds: symbolElements solved for them.
    constexpr double charactersOf(double elements) const {
        const double gapElements = gapUnits > 0 ? 1.0 : 0.0;
        return (elements - start.elements - stop.elements + 2.0 * elementsPerCharacter + gapElements) /
               (elementsPerCharacter + gapElements);
    }
    // Its elements from the start's first bar to the stop's last.
    constexpr std::uint32_t symbolElements(std::uint32_t characters) const {
        const std::uint32_t gaps = gapUnits > 0 ? characters - 1 : 0;
        return start.elements + (characters - 2) * elementsPerCharacter + stop.elements + gaps;
    }
    // Whether a line's spans are screened on its edges and light before
    // any end is fitted (see SpanScreen): where the ends fit almost any
    // blurred edge, or are each fitted at several patterns. Only codes of
    // balanced characters are screened for their balance.
    constexpr bool screensSpans() const { return weakEnds || severalEnds(); }
    // Whether every data character has from widePerCharacter to
    // mostWidePerCharacter wide elements, every end pattern start's count.
    constexpr bool widesWithinCounts() const {
        for (std::uint32_t p = 0; p < dataCharacters; ++p) {
            const std::uint32_t wides = wideCount(patterns[p]);
            if (wides < widePerCharacter || wides > mostWidePerCharacter) return false;
        }
        for (const std::uint16_t pattern : endPatterns) {
            if (wideCount(pattern) != start.wides || start.wides != stop.wides) return false;
        }
        return true;
    }
    // Whether every character is as much bar as space at any ratio (an
    // Interleaved 2 of 5 pair: five bars and five spaces, two of each wide).
    constexpr bool balancedCharacters() const {
        if (elementsPerCharacter % 2 != 0) return false;
        const std::uint32_t halfElements = elementsPerCharacter / 2;
        for (const std::uint16_t pattern : patterns) {
            std::uint32_t wideBars = 0;
            std::uint32_t wideSpaces = 0;
            for (std::uint32_t e = 0; e < elementsPerCharacter; ++e) {
                if (((pattern >> (elementsPerCharacter - 1 - e)) & 1u) == 0) continue;
                if (e % 2 == 0) ++wideBars;
                else ++wideSpaces;
            }
            if (wideBars != wideSpaces || wideBars > halfElements) return false;
        }
        return true;
    }
    // Whether a character ends with a bar (an odd count of elements, which
    // only a gap may follow) or with a space.
    constexpr bool endsWithBar() const { return elementsPerCharacter % 2 == 1; }
};

// Elements alternate across the whole symbol: characters that end with a
// bar have a gap after them, those that end with a space have none, and the
// start ends like a character.
constexpr bool alternatesThroughout(const TwoWidthCode& code) {
    return code.endsWithBar() == (code.gapUnits > 0) && (code.start.elements % 2 == 1) == code.endsWithBar() &&
           code.stop.elements % 2 == 1;
}

}  // namespace vantry
