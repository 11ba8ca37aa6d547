// Reading a run's element widths in symbol order and classifying a
// character's elements as narrow or wide against its own total width.
#pragma once

#include <cstdint>

#include "engine/types.h"

namespace vantry {

// The run's widths in symbol order: list order when read forward, from the
// last element down when the symbol was scanned from its end.
class SymbolOrder {
public:
    SymbolOrder(const ElementList& run, bool forward) : run_(run), forward_(forward) {}

    std::uint32_t width(std::uint32_t k) const { return run_[forward_ ? k : run_.count() - 1 - k].width; }

private:
    const ElementList& run_;
    bool forward_;
};

// "Wide at numerator/denominator of the character's width or more". The
// comparison is cross-multiplied in 64 bits: ties are decided exactly, and
// widths near 2^32 cannot wrap a sum.
struct WideFraction {
    std::uint64_t numerator;
    std::uint64_t denominator;

    constexpr bool atLeast(std::uint32_t width, std::uint64_t total) const {
        return denominator * width >= numerator * total;
    }
    constexpr bool atMost(std::uint32_t width, std::uint64_t total) const {
        return denominator * width <= numerator * total;
    }
};

// Narrow (0) / wide (1) flags of `elements` consecutive widths starting at
// `first` in symbol order, the first element in the highest bit.
inline std::uint8_t classifyCharacter(const SymbolOrder& order, std::uint32_t first, std::uint32_t elements,
                                      WideFraction wide) {
    std::uint64_t total = 0;
    for (std::uint32_t k = 0; k < elements; ++k) total += order.width(first + k);
    std::uint8_t pattern = 0;
    for (std::uint32_t k = 0; k < elements; ++k) {
        pattern = static_cast<std::uint8_t>(pattern << 1 | (wide.atLeast(order.width(first + k), total) ? 1 : 0));
    }
    return pattern;
}

// How the characters of a discrete symbology lie in a run: each
// barsPerCharacter bars and `stride` elements, its inter-character space
// included (the last character has none), at least minCharacters of them.
struct CharacterRunShape {
    std::uint32_t barsPerCharacter;
    std::uint32_t stride;
    std::uint32_t minCharacters;
};

// The characters a run of elementCount elements and barCount bars holds,
// or 0 when it has another shape. 64-bit: for a huge bar count the 32-bit
// product would wrap and could match a short run, which would then be read
// far beyond its end.
constexpr std::uint32_t charactersOfRun(const CharacterRunShape& shape, std::uint32_t elementCount,
                                        std::uint32_t barCount) {
    if (barCount % shape.barsPerCharacter != 0) return 0;
    const std::uint32_t characters = barCount / shape.barsPerCharacter;
    if (characters < shape.minCharacters || characters == 0) return 0;
    return elementCount == std::uint64_t{shape.stride} * characters - 1 ? characters : 0;
}
static_assert(charactersOfRun({4, 8, 3}, 23, 12) == 3 && charactersOfRun({4, 8, 3}, 22, 12) == 0 &&
              charactersOfRun({4, 8, 3}, 15, 8) == 0 && charactersOfRun({4, 8, 3}, 23, 13) == 0);

// The flags of a pattern of `elements` read the other way round.
constexpr std::uint8_t reversePattern(std::uint8_t pattern, std::uint32_t elements) {
    std::uint8_t reversed = 0;
    for (std::uint32_t k = 0; k < elements; ++k)
        reversed = static_cast<std::uint8_t>((std::uint32_t{reversed} << 1u) | ((std::uint32_t{pattern} >> k) & 1u));
    return reversed;
}

}  // namespace vantry
