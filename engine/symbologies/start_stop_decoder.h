// What Codabar and Code 11 decode alike: a run of characters of one shape,
// each element narrow or wide against its character's own width, between a
// start and a stop character that tell the direction the run was read in;
// the text framed by the start and stop characters when showStartStop asks
// for them.
#pragma once

#include <cstdint>

#include "engine/symbologies/decoder.h"
#include "engine/symbologies/symbol_order.h"

namespace vantry {

class StartStopDecoder : public SymbologyDecoder {
public:
    int decode(const ElementList& run, std::uint32_t barCount) final;

protected:
    StartStopDecoder(CharacterRunShape shape, WideFraction wide) : shape_(shape), wide_(wide) {}

    // Reads the first and last characters' patterns (narrow/wide flags, as
    // the run lists them) and sets forward.
    virtual int readEnds(std::uint8_t firstPattern, std::uint8_t lastPattern) = 0;
    // The data character of a pattern, or 0 when none has it.
    virtual std::uint8_t dataCharacterOf(std::uint8_t pattern) const = 0;
    // The start and stop characters as the text shows them, read by readEnds.
    virtual char startCharacter() const = 0;
    virtual char stopCharacter() const = 0;

private:
    // The flags of character `index` in the given order; the inter-character
    // space is never measured.
    std::uint8_t patternAt(const SymbolOrder& order, std::uint32_t index) const;
    // Reads the characters between the start and the stop into data.
    int decodeMiddle(const ElementList& run, std::uint32_t characters);

    CharacterRunShape shape_;
    WideFraction wide_;
};

}  // namespace vantry
