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

private:
    bool readAt(const LineView& view, std::uint32_t guard);
    // Pixels of the view's elements [from, from + n).
    std::uint64_t span(const LineView& view, std::uint32_t from, std::uint32_t n) const;

    PodList<std::uint64_t> sums_;  // running sums of the line's widths
    ElementList runLine_;
};

}  // namespace vantry
