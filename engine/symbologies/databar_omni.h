// GS1 DataBar Omnidirectional and Truncated, Stacked and Stacked
// Omnidirectional decoder. A line search finds the symbol's left and right
// pairs (an outside and an inside character around a finder) in either
// direction. A line across a one-row symbol reads both at once; the two
// rows of a stacked symbol are crossed by different lines, so the pairs
// every line found are kept for the length of one decode (until
// forgetRows) and a left and a right one that lie together and pass the
// check make a symbol.
#pragma once

#include <array>
#include <cstdint>

#include "engine/symbologies/databar_decoder.h"
#include "engine/symbologies/databar_omni_table.h"

namespace vantry {

struct OmniPair {
    std::uint8_t finder = 0;
    std::uint16_t outside = 0;
    std::uint16_t inside = 0;
    std::uint32_t check = 0;  // the characters' shares of the modulo 79 check
    // Where the pair lies: the first samples of its first and last element,
    // in the pair's reading order.
    Point start;
    Point end;

    bool sameReading(const OmniPair& other) const {
        return finder == other.finder && outside == other.outside && inside == other.inside && check == other.check;
    }
};

class DataBarDecoder : public DataBarLineDecoder {
public:
    int locate(const ElementList& line, std::int32_t& first, std::int32_t& last) override;
    std::uint32_t symbology() const override { return SYM_DATABAR; }

    // Forgets the pairs of earlier lines; called when a decode starts.
    void forgetRows();

private:
    int searchView(const LineView& view, const PodList<std::uint32_t>& candidates, std::int32_t& first,
                   std::int32_t& last);
    bool finish(const OmniPair& left, const OmniPair& right);

    static constexpr std::uint32_t kReadingsKept = 4;
    struct Kept {
        OmniPair pair;
        std::uint32_t seen = 0;
    };
    using KeptPairs = std::array<Kept, kReadingsKept>;
    static void keep(KeptPairs& kept, const OmniPair& pair);
    bool readKept();

    KeptPairs lefts_{};
    KeptPairs rights_{};
};

}  // namespace vantry
