// Code 11: digits and the dash between a start and a stop character of the
// same pattern, each character five elements followed by an inter-character
// space. No check character is computed.
#pragma once

#include <cstdint>

#include "engine/symbologies/start_stop_decoder.h"

namespace vantry {

class Code11Decoder : public StartStopDecoder {
public:
    Code11Decoder();
    std::uint32_t symbology() const override { return SYM_CODE11; }

private:
    int readEnds(std::uint8_t firstPattern, std::uint8_t lastPattern) override;
    std::uint8_t dataCharacterOf(std::uint8_t pattern) const override;
    char startCharacter() const override;
    char stopCharacter() const override;
};

}  // namespace vantry
