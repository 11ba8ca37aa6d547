// Random symbols for the rendered benchmark: data of a realistic form and
// length for each symbology the peers also read, and the text a reader
// should return for it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "bench/camera.h"
#include "bench/symbology.h"
#include "tests/support/symbols.h"

namespace vantry::bench {

// The symbologies rendered, in the order the report lists them.
constexpr std::array kRenderedSymbologies{Sym::Code128, Sym::Code39, Sym::I2of5,  Sym::Ean13,
                                          Sym::Ean8,    Sym::Upca,   Sym::Upce,   Sym::Codabar};
static_assert(kRenderedSymbologies.size() == 8);
// The harder sets add Code 11, which neither peer reads.
inline constexpr std::array kEverySymbology{Sym::Code128, Sym::Code39, Sym::I2of5, Sym::Ean13,  Sym::Ean8,
                                            Sym::Upca,    Sym::Upce,   Sym::Codabar, Sym::Code11};
// The sets of EAN/UPC close-ups and add-ons.
inline constexpr std::array kGtinSymbologies{Sym::Ean13, Sym::Upca};

struct SymbolChoice {
    test::RenderSpec spec;  // symbology, data and wide ratio; sizes left to the caller
    std::string expected;   // in the form comparableText gives
};

SymbolChoice randomSymbol(Sym sym, Dice& dice);

// The digits of an EAN/UPC add-on of the given length (2 or 5).
std::string randomAddOn(std::uint32_t digits, Dice& dice);

}  // namespace vantry::bench
