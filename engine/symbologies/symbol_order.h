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

// The flags of a pattern of `elements` read the other way round.
constexpr std::uint8_t reversePattern(std::uint8_t pattern, std::uint32_t elements) {
    std::uint8_t reversed = 0;
    for (std::uint32_t k = 0; k < elements; ++k)
        reversed = static_cast<std::uint8_t>(reversed << 1 | ((pattern >> k) & 1u));
    return reversed;
}

}  // namespace vantry
