// What the DataBar decoders share: they need no quiet zone, so they search
// whole lines, in both directions, at the places listCandidates marks, and
// read a run cut out between quiet zones as a line of its own. Their data
// are always GS1 element strings.
#pragma once

#include <cstdint>

#include "engine/symbologies/databar_line.h"
#include "engine/symbologies/decoder.h"

namespace vantry {

class DataBarLineDecoder : public SymbologyDecoder {
public:
    // A run between quiet zones is searched as a line of its own.
    int decode(const ElementList& run, std::uint32_t barCount) override;
    std::uint8_t gs1Mark() const override { return GS1_MESSAGE_ONLY; }

    // The line searches of a DecoderSet share the line's running sums and
    // candidate marks.
    void shareLines(LineShare* share) {
        share_ = share;
        candidates_.shareLines(share);
    }

protected:
    const DataBarCandidates& candidatesOf(const ElementList& line) { return candidates_.candidatesOf(line); }
    // The share covering line, or null when the line is searched alone.
    LineShare* shareOf(const ElementList& line) const {
        return share_ != nullptr && share_->covers(line) ? share_ : nullptr;
    }

    // Runs search(view) over the line read forward, then backward, until it
    // returns true; sets forward for the direction that read.
    template <typename Search>
    int searchBothWays(const ElementList& line, Search&& search) {
        for (const bool reversed : {false, true}) {
            if (search(LineView{line, reversed})) {
                forward = reversed ? 0 : 1;
                return DECODE_OK;
            }
        }
        return DECODE_NOT_FOUND;
    }

private:
    LineShare* share_ = nullptr;
    CandidateSource candidates_;
    ElementList runLine_;
};

}  // namespace vantry
