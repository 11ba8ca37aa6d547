// Codabar: a start letter, data characters and a stop letter, each character
// seven elements followed by an inter-character space.
#pragma once

#include <cstdint>

#include "engine/symbologies/start_stop_decoder.h"

namespace vantry {

class CodabarDecoder : public StartStopDecoder {
public:
    CodabarDecoder();
    std::uint32_t symbology() const override { return SYM_CODABAR; }

private:
    int readEnds(std::uint8_t firstPattern, std::uint8_t lastPattern) override;
    std::uint8_t dataCharacterOf(std::uint8_t pattern) const override;
    char startCharacter() const override { return startLetter; }
    char stopCharacter() const override { return stopLetter; }

    // A to D at the symbol's beginning and end, in symbol order.
    char startLetter = 0;
    char stopLetter = 0;
};

}  // namespace vantry
