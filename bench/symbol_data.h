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

struct SymbolChoice {
    test::RenderSpec spec;  // symbology, data and wide ratio; sizes left to the caller
    std::string expected;   // in the form comparableText gives
};

SymbolChoice randomSymbol(Sym sym, Dice& dice);

}  // namespace vantry::bench
