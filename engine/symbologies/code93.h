// Code 93 decoder: searches whole lines for a symbol, or reads a run cut out
// between quiet zones, in either direction, verifying both check characters
// and always reading the four shift characters as Full ASCII.
#pragma once

#include <cstdint>

#include "engine/symbologies/decoder.h"

namespace vantry {

class Code93Decoder : public SymbologyDecoder {
public:
    // A start/stop character holds a bar four times as wide as its narrowest
    // elements; blur and edge noise take that beyond the spread the search
    // for runs between quiet zones allows, so the decoder finds its symbols
    // on the line itself, from start to stop and its closing bar.
    int locate(const ElementList& line, std::int32_t& first, std::int32_t& last) override;
    int decode(const ElementList& run, std::uint32_t barCount) override;
    std::uint32_t symbology() const override { return SYM_CODE93; }

private:
    bool readFromStart(const ElementList& line, bool lineOrder, std::uint32_t from, std::int32_t& first,
                       std::int32_t& last);
    int readCharacters(const ElementList& run, std::uint32_t characterCount);
    int interpretShifts(std::uint32_t messageLength);

    // Character values between start and stop in symbol order, the two
    // check characters last.
    ByteBuffer values_;
    ElementList run_;
};

}  // namespace vantry
