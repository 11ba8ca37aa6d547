// Code 93 decoder: reads a run cut out between quiet zones in either
// direction, verifying both check characters and always reading the four
// shift characters as Full ASCII.
#pragma once

#include <cstdint>

#include "engine/symbologies/decoder.h"

namespace vantry {

class Code93Decoder : public SymbologyDecoder {
public:
    int decode(const ElementList& run, std::uint32_t barCount) override;
    std::uint32_t symbology() const override { return SYM_CODE93; }

private:
    int readCharacters(const ElementList& run, std::uint32_t characterCount);
    int interpretShifts(std::uint32_t messageLength);

    // Character values between start and stop in symbol order, the two
    // check characters last.
    ByteBuffer values_;
};

}  // namespace vantry
