// Code 39 decoder: reads a run cut out between quiet zones in either
// direction, with optional modulo 43 check character and Full ASCII.
#pragma once

#include <cstdint>

#include "engine/symbologies/decoder.h"

namespace vantry {

class Code39Decoder : public SymbologyDecoder {
public:
    int decode(const ElementList& run, std::uint32_t barCount) override;
    std::uint32_t symbology() const override { return SYM_CODE39; }

private:
    int readDataCharacters(const ElementList& run, std::uint32_t characterCount);

    // Table rows of the data characters in symbol order: their check values.
    ByteBuffer rowNumbers_;
    // The characters as read, before the Full ASCII conversion replaces data.
    ByteBuffer encoded_;
};

}  // namespace vantry
