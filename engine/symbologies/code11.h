// Code 11: digits and the dash between a start and a stop character of the
// same pattern, each character five elements followed by an inter-character
// space. No check character is computed.
#pragma once

#include <cstdint>

#include "engine/symbologies/decoder.h"

namespace vantry {

class Code11Decoder : public SymbologyDecoder {
public:
    int decode(const ElementList& run, std::uint32_t barCount) override;
    std::uint32_t symbology() const override { return SYM_CODE11; }

private:
    int readStartStop(const ElementList& run, std::uint32_t characters);
    int decodeMiddle(const ElementList& run, std::uint32_t characters);
};

}  // namespace vantry
