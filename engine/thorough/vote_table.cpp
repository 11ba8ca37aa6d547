#include "engine/thorough/vote_table.h"

#include <algorithm>

namespace vantry {
namespace {

constexpr std::uint32_t kStrongCheckVotes = 2;
constexpr std::uint32_t kWeakCheckVotes = 3;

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
            reading.hits.push_back(hit);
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

const Reading* VoteTable::winner(const DecodeOptions& options) const {
    const Reading* best = nullptr;
    std::size_t runnerUp = 0;
    for (const Reading& reading : readings_) {
        if (best == nullptr || reading.hits.size() > best->hits.size()) {
            if (best != nullptr) runnerUp = std::max(runnerUp, best->hits.size());
            best = &reading;
        } else {
            runnerUp = std::max(runnerUp, reading.hits.size());
        }
    }
    if (best == nullptr) return nullptr;
    const std::size_t needed = votesNeeded(best->symbology, options);
    return best->hits.size() >= needed + runnerUp ? best : nullptr;
}

}  // namespace vantry
