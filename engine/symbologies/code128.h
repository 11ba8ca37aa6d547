// Code 128 decoder: searches whole lines for a symbol or decodes a run cut out
// between quiet zones, in either direction, always verifying the modulo 103
// check character.
#pragma once

#include <cstdint>

#include "engine/symbologies/decoder.h"
#include "engine/symbologies/line_share.h"

namespace vantry {

class Code128Decoder : public SymbologyDecoder {
public:
    int locate(const ElementList& line, std::int32_t& first, std::int32_t& last) override;
    // The line search reads the widths a DecoderSet's searches share; null: its own.
    void shareLines(LineShare* share) { share_ = share; }
    int decode(const ElementList& run, std::uint32_t barCount) override;
    std::uint32_t symbology() const override { return SYM_CODE128; }

    // GS1_NONE unless the symbol began with FNC1.
    std::uint8_t gs1Mark() const override;

private:
    bool followForwardCandidate(const ElementList& line, std::uint32_t& d, std::uint32_t& end);
    bool followReversedCandidate(const ElementList& line, std::uint32_t& d, std::uint32_t& end);
    int readRunCharacters(const ElementList& run, std::uint32_t characterCount);
    void decodeMessage();

    // Data characters of the current symbol in symbol order, its check
    // character last.
    ByteBuffer values_;
    LineShare* share_ = nullptr;
    PodList<std::uint64_t> ownSums_;
    std::uint8_t startValue_ = 0;
    bool gs1_ = false;
    // Whether data ends in the check character (only printable ones are kept).
    bool checkInData_ = false;
};

}  // namespace vantry
