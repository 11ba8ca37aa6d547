#include "engine/symbologies/interleaved2of5.h"

#include "engine/symbologies/interleaved2of5_table.h"
#include "engine/symbologies/symbol_order.h"

namespace vantry {

namespace {

constexpr std::uint32_t kBarsPerPair = 5;
constexpr std::uint32_t kGuardBars = 4;  // two in the start, two in the stop
constexpr std::uint32_t kMinBars = kBarsPerPair + kGuardBars;
constexpr std::uint32_t kElementsPerPair = 2 * kI2of5DigitElements;
constexpr std::uint32_t kStartElements = 4;
constexpr std::uint32_t kStopElements = 3;
constexpr std::uint32_t kDigitsPerPair = 2;

// An element is wide at 2/19 of its pair's width or more. A pair is six
// narrow and four wide elements, so for any wide/narrow ratio above 12/11
// the threshold falls between the two widths.
constexpr WideFraction kWide{2, 19};

bool atLeastThreshold(std::uint32_t width, std::uint64_t pairWidth) { return kWide.atLeast(width, pairWidth); }

bool atMostThreshold(std::uint32_t width, std::uint64_t pairWidth) { return kWide.atMost(width, pairWidth); }

std::uint32_t firstElementOfPair(std::uint32_t pair) {
    return kStartElements + kElementsPerPair * pair;
}

std::uint64_t pairWidth(const SymbolOrder& order, std::uint32_t pair) {
    const std::uint32_t first = firstElementOfPair(pair);
    std::uint64_t sum = 0;
    for (std::uint32_t k = 0; k < kElementsPerPair; ++k) sum += order.width(first + k);
    return sum;
}

// The start is four narrow elements; a tie with the threshold still passes.
bool hasStart(const SymbolOrder& order) {
    const std::uint64_t reference = pairWidth(order, 0);
    for (std::uint32_t k = 0; k < kStartElements; ++k)
        if (!atMostThreshold(order.width(k), reference)) return false;
    return true;
}

// The stop is a wide bar and two narrow elements, measured against the last
// pair; a tie passes both as the wide bar and as a narrow element.
bool hasStop(const SymbolOrder& order, std::uint32_t pairs) {
    const std::uint64_t reference = pairWidth(order, pairs - 1);
    const std::uint32_t stop = firstElementOfPair(pairs);
    return atLeastThreshold(order.width(stop), reference) &&
           atMostThreshold(order.width(stop + 1), reference) &&
           atMostThreshold(order.width(stop + 2), reference);
}

struct PairPatterns {
    std::uint8_t bars = 0;
    std::uint8_t spaces = 0;
};

// Inside a digit a tie counts as wide.
PairPatterns classifyPair(const SymbolOrder& order, std::uint32_t pair) {
    const std::uint64_t reference = pairWidth(order, pair);
    const std::uint32_t first = firstElementOfPair(pair);
    PairPatterns patterns;
    for (std::uint32_t k = 0; k < kElementsPerPair; k += 2) {
        const auto barWide = static_cast<std::uint8_t>(atLeastThreshold(order.width(first + k), reference));
        const auto spaceWide = static_cast<std::uint8_t>(atLeastThreshold(order.width(first + k + 1), reference));
        patterns.bars = static_cast<std::uint8_t>(patterns.bars << 1 | barWide);
        patterns.spaces = static_cast<std::uint8_t>(patterns.spaces << 1 | spaceWide);
    }
    return patterns;
}

// The digit character of a pattern, or 0 when no digit has it.
std::uint8_t digitOf(std::uint8_t pattern) {
    for (std::uint32_t digit = 0; digit < kI2of5DigitPatterns.size(); ++digit)
        if (kI2of5DigitPatterns[digit] == pattern) return static_cast<std::uint8_t>('0' + digit);
    return 0;
}

}  // namespace

int Interleaved2of5Decoder::decode(const ElementList& run, std::uint32_t barCount) {
    data.clear();
    if (barCount % kBarsPerPair != kGuardBars || barCount < kMinBars) return DECODE_BAD_SHAPE;
    pairCount = barCount / kBarsPerPair;
    const std::uint64_t expectedElements =
        std::uint64_t{kElementsPerPair} * pairCount + kStartElements + kStopElements;
    if (run.count() != expectedElements) return DECODE_BAD_SHAPE;

    if (hasStart(SymbolOrder(run, true))) {
        forward = 1;
    } else if (hasStart(SymbolOrder(run, false))) {
        forward = 0;
    } else {
        return DECODE_NO_START_STOP;
    }
    if (!hasStop(SymbolOrder(run, forward != 0), pairCount)) return DECODE_NO_START_STOP;

    const int status = decodePairs(run);
    if (status != DECODE_OK) return status;

    const bool verify = options != nullptr && options->verifyCheckDigit != 0;
    if (verify && !mod10Valid(data.bytes(), data.length(), Mod10Weighting::ThreeOnEven))
        return DECODE_BAD_CHECK;
    formI2of5Text();
    return DECODE_OK;
}

int Interleaved2of5Decoder::decodePairs(const ElementList& run) {
    const SymbolOrder order(run, forward != 0);
    data.reserve(kDigitsPerPair * pairCount);
    for (std::uint32_t pair = 0; pair < pairCount; ++pair) {
        const PairPatterns patterns = classifyPair(order, pair);
        const std::uint8_t first = digitOf(patterns.bars);
        const std::uint8_t second = digitOf(patterns.spaces);
        if (first == 0 || second == 0) return DECODE_BAD_CHARACTER;
        data.pushUnchecked(first);
        data.pushUnchecked(second);
    }
    return DECODE_OK;
}

// The check digit is hidden only when it was verified and is not to be shown;
// an unverified last digit is ordinary data.
void Interleaved2of5Decoder::formI2of5Text() {
    const bool verify = options != nullptr && options->verifyCheckDigit != 0;
    const bool show = options != nullptr && options->showCheckDigit != 0;
    formText(verify && !show);
}

}  // namespace vantry
