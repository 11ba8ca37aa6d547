// Code 128 symbol values turned into bytes: code sets A, B and C, SHIFT for
// one character of the other set, FNC4 for ISO 8859-1 characters above 127,
// and FNC1 as the GS1-128 mark or the GS1 field separator.
#pragma once

#include <cstdint>

#include "engine/containers.h"

namespace vantry {

// Appends the bytes of the data values (count values in symbol order, the
// check character not among them) to out. Returns true when the symbol is
// GS1-128: FNC1 stood before any data, after nothing but code-set switches.
bool appendCode128Message(std::uint8_t startValue, const std::uint8_t* values, std::uint32_t count,
                          ByteBuffer& out);

}  // namespace vantry
