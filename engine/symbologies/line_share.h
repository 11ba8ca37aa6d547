// What the line searches of one DecoderSet share while they search one line:
// the running sums of its widths, made once instead of once per decoder, and
// the EAN/UPC window starts whose guards may fit, per shape of window. UPC-A
// and EAN-13 windows have the same guards, so the later search tries only
// the starts the earlier one listed.
#pragma once

#include <array>
#include <cstdint>

#include "engine/containers.h"
#include "engine/types.h"

namespace vantry {

// Where DataBar symbols may stand along a line (listCandidates): the
// finders of DataBar and DataBar Expanded, and the ends of DataBar Limited
// symbols, each searched by its own decoders.
struct DataBarCandidates {
    PodList<std::uint32_t> finders;
    PodList<std::uint32_t> ends;
};

class LineShare {
public:
    // Begins sharing for `line`; null ends it.
    void startLine(const ElementList* line);
    bool covers(const ElementList& line) const { return line_ != nullptr && line_ == &line; }

    // The line's running sums: entry i sums its first i widths.
    const PodList<std::uint64_t>& sums();
    // Where DataBar symbols may stand (listCandidates).
    const DataBarCandidates& dataBarCandidates();

    // The starts whose guards may fit windows of `shape`, listed by an
    // earlier search of this line that went through all of them; null when
    // there is none.
    const PodList<std::uint32_t>* listedStarts(std::uint32_t shape) const;
    // A list to fill with the starts of `shape` in order, by its number;
    // finishListing marks it whole once every start has been tested.
    std::uint32_t startListing(std::uint32_t shape);
    PodList<std::uint32_t>& listing(std::uint32_t number) { return listings_[number].starts; }
    void finishListing(std::uint32_t number) { listings_[number].whole = true; }

private:
    struct Listing {
        std::uint32_t shape = 0;
        bool whole = false;
        PodList<std::uint32_t> starts;
    };
    static constexpr std::uint32_t kListings = 4;  // UPC-A and EAN-13, EAN-8, UPC-E, one spare

    const ElementList* line_ = nullptr;
    bool summed_ = false;
    PodList<std::uint64_t> sums_;
    bool listedCandidates_ = false;
    DataBarCandidates candidates_;
    std::array<Listing, kListings> listings_;
    std::uint32_t nextListing_ = 0;
};

// Running sums of a line's widths into sums: entry i sums the first i.
void sumWidths(const ElementList& line, PodList<std::uint64_t>& sums);

}  // namespace vantry
