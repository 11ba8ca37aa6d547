#include "engine/thorough/vote_table.h"

#include <algorithm>
#include <cmath>

namespace vantry {
namespace {

constexpr std::uint32_t kStrongCheckVotes = 2;
constexpr std::uint32_t kWeakCheckVotes = 3;
// At least one line of an EAN/UPC reading must fit whole modules this well
// (mean distance of its element sums, in modules; the decoders allow up to
// half a module for each). A symbol distorted enough to decode as another
// number fits badly on every line; a real one has some clean lines.
constexpr double kMaxBestMisfit = 0.21;
constexpr std::size_t kUnanimousVotes = 6;
// Offsets closer than this (pixels) name the same line.
constexpr double kSameLine = 0.25;

bool sameBytes(const std::vector<std::uint8_t>& bytes, const ByteBuffer& buffer) {
    return bytes.size() == buffer.count() && std::equal(bytes.begin(), bytes.end(), buffer.bytes());
}

}  // namespace

std::uint32_t votesNeeded(std::uint32_t symbology, const DecodeOptions& options) {
    switch (symbology) {
        case SYM_EAN13:
        case SYM_UPCA:
        case SYM_CODE128:
            return kStrongCheckVotes;
        case SYM_CODE39:
            return options.verifyCheckDigit != 0 ? kStrongCheckVotes : kWeakCheckVotes;
        default:
            return kWeakCheckVotes;
    }
}

void VoteTable::add(const BarcodeResult& result, std::uint32_t barCount, const LineHit& hit) {
    for (Reading& reading : readings_) {
        if (reading.symbology == result.symbology && reading.forward == result.forward &&
            sameBytes(reading.data, result.data)) {
            // The same line read again in another sampling mode is not a
            // second witness.
            const bool seen = std::any_of(reading.hits.begin(), reading.hits.end(),
                                          [&](const LineHit& h) { return std::fabs(h.v - hit.v) < kSameLine; });
            if (!seen) reading.hits.push_back(hit);
            return;
        }
    }
    Reading reading;
    reading.symbology = result.symbology;
    reading.data.assign(result.data.bytes(), result.data.bytes() + result.data.count());
    reading.text.assign(result.text.bytes(), result.text.bytes() + result.text.length());
    reading.forward = result.forward;
    reading.barCount = barCount;
    reading.hits.push_back(hit);
    readings_.push_back(std::move(reading));
}

const Reading* VoteTable::winner(const DecodeOptions& options, std::uint32_t extraVotes) const {
    const Reading* best = nullptr;
    std::size_t total = 0;
    for (const Reading& reading : readings_) {
        total += reading.hits.size();
        if (best == nullptr || reading.hits.size() > best->hits.size()) best = &reading;
    }
    if (best == nullptr) return nullptr;
    const std::size_t needed = votesNeeded(best->symbology, options) + extraVotes;
    const std::size_t against = total - best->hits.size();
    if (best->hits.size() < needed + against) return nullptr;
    const auto cleaner = [](const LineHit& a, const LineHit& b) { return a.misfit < b.misfit; };
    const double bestFit = std::min_element(best->hits.begin(), best->hits.end(), cleaner)->misfit;
    if (bestFit <= kMaxBestMisfit) return best;
    // Small modules blurred further (a turned or resampled picture) fit
    // whole modules worse on every line; many lines agreeing, with none
    // reading anything else, still make such a reading sure.
    return against == 0 && best->hits.size() >= kUnanimousVotes ? best : nullptr;
}

}  // namespace vantry
