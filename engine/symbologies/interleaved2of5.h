// Interleaved 2 of 5: digit pairs, the first digit in the bars and the second
// in the spaces, between a four-element start and a wide-narrow-narrow stop.
#pragma once

#include <cstdint>

#include "engine/symbologies/decoder.h"

namespace vantry {

class Interleaved2of5Decoder : public SymbologyDecoder {
public:
    int decode(const ElementList& run, std::uint32_t barCount) override;
    std::uint32_t symbology() const override { return SYM_I2OF5; }

private:
    int decodePairs(const ElementList& run);
    void formI2of5Text();

    // Digit pairs of the current run.
    std::uint32_t pairCount = 0;
};

}  // namespace vantry
