// GS1 DataBar Limited decoder: a line search, in either direction, for the
// left guard, the left data character, the check character, the right data
// character and the right guard, with the light margins the symbol asks for.
#pragma once

#include <cstdint>

#include "engine/symbologies/databar_decoder.h"

namespace vantry {

class DataBarLimitedDecoder : public DataBarLineDecoder {
public:
    int locate(const ElementList& line, std::int32_t& first, std::int32_t& last) override;
    std::uint32_t symbology() const override { return SYM_DATABAR_LIMITED; }

private:
    bool readAt(const LineView& view, const PodList<std::uint64_t>& sums, std::uint32_t guard);

    PodList<std::uint64_t> ownSums_;  // running sums of a line searched alone
};

}  // namespace vantry
