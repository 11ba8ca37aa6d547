#include "engine/symbologies/line_share.h"

#include "engine/symbologies/databar_line.h"

namespace vantry {

void sumWidths(const ElementList& line, PodList<std::uint64_t>& sums) {
    sums.reserve(line.count() + 1);
    sums.clear();
    sums.pushUnchecked(0);
    for (std::uint32_t i = 0; i < line.count(); ++i) sums.pushUnchecked(sums[i] + line[i].width);
}

void LineShare::startLine(const ElementList* line) {
    line_ = line;
    summed_ = false;
    listedCandidates_ = false;
    for (Listing& listing : listings_) listing.whole = false;
    nextListing_ = 0;
}

const PodList<std::uint64_t>& LineShare::sums() {
    if (!summed_) sumWidths(*line_, sums_);
    summed_ = true;
    return sums_;
}

const DataBarCandidates& LineShare::dataBarCandidates() {
    if (!listedCandidates_) listCandidates(*line_, candidates_);
    listedCandidates_ = true;
    return candidates_;
}

const PodList<std::uint32_t>* LineShare::listedStarts(std::uint32_t shape) const {
    for (const Listing& listing : listings_) {
        if (listing.whole && listing.shape == shape) return &listing.starts;
    }
    return nullptr;
}

// Listings are taken in turn; with more shapes than listings the oldest is
// overwritten, which only costs a later search its shortcut.
std::uint32_t LineShare::startListing(std::uint32_t shape) {
    const std::uint32_t number = nextListing_;
    nextListing_ = (nextListing_ + 1) % kListings;
    Listing& listing = listings_[number];
    listing.shape = shape;
    listing.whole = false;
    listing.starts.clear();
    return number;
}

}  // namespace vantry
