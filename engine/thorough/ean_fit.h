// How well the elements of an EAN/UPC reading fit whole modules. Each digit
// spans seven modules and every two neighbouring elements in it span a whole
// number of them; the decoders classify two of the three sums, each within
// half a module. A line distorted enough to read as another number shows
// sums far from whole modules, so a reading is believed only when all of
// them lie close.
#pragma once

#include <cstdint>

#include "engine/types.h"

namespace vantry {

// The mean distance (in modules) of the neighbouring-element sums inside
// each digit of the symbol from first to last bar from a whole number of
// modules; a negative value when the symbology has no such digits here.
// forward tells the direction the decoder read the symbol in.
double eanModuleMisfit(const ElementList& elements, std::int32_t first, std::int32_t last, std::uint32_t symbology,
                       bool forward);

}  // namespace vantry
