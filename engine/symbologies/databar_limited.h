// GS1 DataBar Limited decoder: a line search, in either direction, for the
// left guard, the left data character, the check character, the right data
// character and the right guard, with the light margins the symbol asks for.
#pragma once

#include <cstdint>

#include "engine/symbologies/databar_line.h"
#include "engine/symbologies/decoder.h"

namespace vantry {

class DataBarLimitedDecoder : public SymbologyDecoder {
public:
    int locate(const ElementList& line, std::int32_t& first, std::int32_t& last) override;
    // A run between quiet zones is searched as a line of its own.
    int decode(const ElementList& run, std::uint32_t barCount) override;
    std::uint32_t symbology() const override { return SYM_DATABAR_LIMITED; }
    std::uint8_t gs1Mark() const override { return GS1_MESSAGE_ONLY; }
    // The line searches of a DecoderSet share the line's running sums and
    // the places where a DataBar symbol may end.
    void shareLines(LineShare* share) {
        share_ = share;
        candidates_.shareLines(share);
    }

private:
    bool readAt(const LineView& view, const PodList<std::uint64_t>& sums, std::uint32_t guard);

    LineShare* share_ = nullptr;
    PodList<std::uint64_t> ownSums_;  // running sums of a line searched alone
    CandidateSource candidates_;
    ElementList runLine_;
};

}  // namespace vantry
