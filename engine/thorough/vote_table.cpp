#include "engine/thorough/vote_table.h"

#include <algorithm>
#include <cmath>

#include "engine/symbologies/ean_upc.h"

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
// A symbol whose characters nothing checks (no check character, or one not
// verified) has lines that read it otherwise count this many times against
// it: each such line shows that its widths classify both ways there, and
// nothing in the symbol would tell the wrong reading.
constexpr std::size_t kUncheckedRivalWeight = 2;
// Offsets closer than this (pixels) name the same line.
constexpr double kSameLine = 0.25;

// An add-on is believed when this many lines more read it than read
// another add-on beside the same symbol.
constexpr std::size_t kAddOnVotes = 2;
constexpr std::uint32_t kEanUpc = SYM_EAN13 | SYM_EAN8 | SYM_UPCA | SYM_UPCE;

// How many of an EAN/UPC reading's bytes are its own digits, before any add-on.
std::size_t mainLength(const std::vector<std::uint8_t>& bytes, std::uint32_t symbology) {
    if ((symbology & kEanUpc) == 0) return bytes.size();
    return static_cast<std::size_t>(std::find(bytes.begin(), bytes.end(), kAddOnSeparator) - bytes.begin());
}

bool hasAddOn(const Reading& r) { return mainLength(r.data, r.symbology) < r.data.size(); }

// The same symbol, whatever add-on each line saw beside it.
bool sameMain(const Reading& a, const Reading& b) {
    const std::size_t n = mainLength(a.data, a.symbology);
    return a.symbology == b.symbology && a.forward == b.forward && n == mainLength(b.data, b.symbology) &&
           std::equal(a.data.begin(), a.data.begin() + static_cast<std::ptrdiff_t>(n), b.data.begin());
}

bool charactersUnchecked(std::uint32_t symbology, const DecodeOptions& options) {
    switch (symbology) {
        case SYM_CODABAR:
            return true;
        case SYM_CODE39:
        case SYM_I2OF5:
        case SYM_CODE11:
            return options.verifyCheckDigit == 0;
        default:
            return false;
    }
}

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
    reading.gs1 = result.gs1;
    reading.barCount = barCount;
    reading.hits.push_back(hit);
    readings_.push_back(std::move(reading));
}

const Reading* VoteTable::winner(const DecodeOptions& options, std::uint32_t extraVotes) const {
    if (options.readAddOns != 0) return winnerWithAddOns(options, extraVotes);
    const Reading* best = nullptr;
    std::size_t total = 0;
    for (const Reading& reading : readings_) {
        total += reading.hits.size();
        if (best == nullptr || reading.hits.size() > best->hits.size()) best = &reading;
    }
    if (best == nullptr) return nullptr;
    return believed(*best, total, options, extraVotes) ? best : nullptr;
}

bool VoteTable::believed(const Reading& best, std::size_t total, const DecodeOptions& options,
                         std::uint32_t extraVotes) {
    const std::size_t needed = votesNeeded(best.symbology, options) + extraVotes;
    const std::size_t rivals = total - best.hits.size();
    const std::size_t against = charactersUnchecked(best.symbology, options) ? kUncheckedRivalWeight * rivals : rivals;
    if (best.hits.size() < needed + against) return false;
    const auto cleaner = [](const LineHit& a, const LineHit& b) { return a.misfit < b.misfit; };
    const double bestFit = std::min_element(best.hits.begin(), best.hits.end(), cleaner)->misfit;
    if (bestFit <= kMaxBestMisfit) return true;
    // Small modules blurred further (a turned or resampled picture) fit
    // whole modules worse on every line; many lines agreeing, with none
    // reading anything else, still make such a reading sure.
    return against == 0 && best.hits.size() >= kUnanimousVotes;
}

// With add-ons wanted, lines that pass beside an add-on or cannot cut it
// read the symbol alone: they vote for the symbol with the lines that read
// it with its add-on. The symbol is then decided as without add-ons, and
// the add-on it carries is the one enough of its lines agree on; without
// such an add-on the symbol is given alone.
const Reading* VoteTable::winnerWithAddOns(const DecodeOptions& options, std::uint32_t extraVotes) const {
    const Reading* bestGroup = nullptr;
    std::size_t bestVotes = 0;
    for (const Reading& reading : readings_) {
        std::size_t votes = 0;
        for (const Reading& other : readings_) {
            if (sameMain(reading, other)) votes += other.hits.size();
        }
        if (votes > bestVotes) {
            bestVotes = votes;
            bestGroup = &reading;
        }
    }
    if (bestGroup == nullptr) return nullptr;

    merged_ = *bestGroup;
    merged_.hits.clear();
    const Reading* addOn = nullptr;
    std::size_t addOnVotes = 0;
    std::size_t total = 0;
    for (const Reading& other : readings_) {
        if (!sameMain(*bestGroup, other)) {
            total += other.hits.size();
            continue;
        }
        // A line read with its add-on in one sampling mode and without in
        // another is one witness.
        for (const LineHit& hit : other.hits) {
            if (std::none_of(merged_.hits.begin(), merged_.hits.end(),
                             [&](const LineHit& h) { return std::fabs(h.v - hit.v) < kSameLine; })) {
                merged_.hits.push_back(hit);
            }
        }
        if (hasAddOn(other)) addOnVotes += other.hits.size();
        if (hasAddOn(other) && (addOn == nullptr || other.hits.size() > addOn->hits.size())) addOn = &other;
    }
    total += merged_.hits.size();
    if (!believed(merged_, total, options, extraVotes)) return nullptr;
    const std::size_t againstAddOn = addOn != nullptr ? addOnVotes - addOn->hits.size() : 0;
    if (addOn != nullptr && addOn->hits.size() >= kAddOnVotes + againstAddOn) {
        merged_.data = addOn->data;
        merged_.text = addOn->text;
    } else {
        merged_.data.resize(mainLength(merged_.data, merged_.symbology));
        merged_.text.resize(mainLength(merged_.text, merged_.symbology));
    }
    return &merged_;
}

}  // namespace vantry
