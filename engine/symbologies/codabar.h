// Codabar: a start letter, data characters and a stop letter, each character
// seven elements followed by an inter-character space.
#pragma once

#include <cstdint>

#include "engine/symbologies/decoder.h"

namespace vantry {

class CodabarDecoder : public SymbologyDecoder {
public:
    int decode(const ElementList& run, std::uint32_t barCount) override;
    std::uint32_t symbology() const override { return SYM_CODABAR; }

private:
    int readLetters(const ElementList& run, std::uint32_t characters);
    int decodeMiddle(const ElementList& run, std::uint32_t characters);

    // A to D at the symbol's beginning and end, in symbol order.
    char startLetter = 0;
    char stopLetter = 0;
};

}  // namespace vantry
