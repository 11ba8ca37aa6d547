#include "engine/symbologies/code39.h"

#include <optional>

#include "engine/symbologies/code39_full_ascii.h"
#include "engine/symbologies/code39_table.h"
#include "engine/symbologies/symbol_order.h"

namespace vantry {

namespace {

// A character is 6 narrow and 3 wide elements; for wide-to-narrow ratios from
// 2 to 3 this fraction of its width lies between one and two narrow widths.
constexpr double kWideThreshold = 10.0 / 77.0;

constexpr std::uint32_t kBarsPerCharacter = 5;
// Nine elements of a character plus the inter-character gap after it.
constexpr std::uint32_t kCharacterStride = 10;
// Start, one data character, stop.
constexpr std::uint32_t kMinCharacterCount = 3;
constexpr std::uint32_t kCheckModulus = 43;
constexpr char kStartStopCharacter = '*';

constexpr std::uint8_t kDirectionForward = 1;
constexpr std::uint8_t kDirectionReversed = 0;

// Options used when none were set: a decoder is usable on its own.
constexpr DecodeOptions kDefaultOptions{};

enum class Reading { Forward, Backward };

constexpr std::uint16_t reverseFlags(std::uint16_t flags) {
    std::uint32_t reversed = 0;
    for (std::uint32_t i = 0; i < kCode39ElementsPerCharacter; ++i) {
        reversed = (reversed << 1) | ((flags >> i) & 1u);
    }
    return static_cast<std::uint16_t>(reversed);
}

constexpr std::uint16_t kStartStopFlags = kCode39Table[kCode39StartStopRow].wideFlags;
constexpr std::uint16_t kStartStopFlagsReversed = reverseFlags(kStartStopFlags);
// A symmetric start/stop pattern could not tell the directions apart.
static_assert(kStartStopFlags != kStartStopFlagsReversed);

// Position in the run of element j of character k. Read backward, character 0
// ends at the run's last element, so a reversed symbol yields its characters
// in symbol order.
std::uint32_t elementIndex(std::uint32_t count, std::uint32_t k, std::uint32_t j, Reading reading) {
    const std::uint32_t offset = kCharacterStride * k + j;
    return reading == Reading::Forward ? offset : count - 1 - offset;
}

// Wide/narrow flags of character k, measured against the character's own
// width so that the module size may drift along the symbol. A width exactly
// at the threshold counts as wide. The sum is 64-bit: nine widths near 2^32
// would wrap a 32-bit sum and misjudge every element.
std::uint16_t classifyCharacter(const ElementList& run, std::uint32_t k, Reading reading) {
    std::uint64_t sum = 0;
    for (std::uint32_t j = 0; j < kCode39ElementsPerCharacter; ++j) {
        sum += run[elementIndex(run.count(), k, j, reading)].width;
    }
    const double threshold = static_cast<double>(sum) * kWideThreshold;
    std::uint32_t flags = 0;
    for (std::uint32_t j = 0; j < kCode39ElementsPerCharacter; ++j) {
        const bool wide = run[elementIndex(run.count(), k, j, reading)].width >= threshold;
        flags = (flags << 1) | (wide ? 1u : 0u);
    }
    return static_cast<std::uint16_t>(flags);
}

// The reading direction in which the flags form the start/stop pattern.
std::optional<std::uint8_t> startStopDirection(std::uint16_t flags) {
    if (flags == kStartStopFlags) return kDirectionForward;
    if (flags == kStartStopFlagsReversed) return kDirectionReversed;
    return std::nullopt;
}

std::optional<std::uint8_t> matchDataCharacter(std::uint16_t flags) {
    for (std::uint32_t row = 0; row < kCode39DataCharacterCount; ++row) {
        if (kCode39Table[row].wideFlags == flags) return static_cast<std::uint8_t>(row);
    }
    return std::nullopt;
}

// The last row number must be the sum of the others modulo 43. A single data
// character is checked against an empty sum, so only 0 passes.
bool checkCharacterValid(const ByteBuffer& rowNumbers) {
    const std::uint32_t length = rowNumbers.length();
    if (length == 0) return false;
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i + 1 < length; ++i) sum = (sum + rowNumbers[i]) % kCheckModulus;
    return sum == rowNumbers[length - 1];
}

}  // namespace

int Code39Decoder::decode(const ElementList& run, std::uint32_t barCount) {
    data.clear();
    const std::uint32_t characterCount =
        charactersOfRun({kBarsPerCharacter, kCharacterStride, kMinCharacterCount}, run.count(), barCount);
    if (characterCount == 0) return DECODE_BAD_SHAPE;

    const std::optional<std::uint8_t> start = startStopDirection(classifyCharacter(run, 0, Reading::Forward));
    if (!start) return DECODE_NO_START_STOP;
    forward = *start;
    const std::optional<std::uint8_t> stop =
        startStopDirection(classifyCharacter(run, characterCount - 1, Reading::Forward));
    if (!stop) return DECODE_NO_START_STOP;
    if (*stop != forward) return DECODE_BAD_SHAPE;

    const int status = readDataCharacters(run, characterCount);
    if (status != DECODE_OK) return status;

    const DecodeOptions& opts = options != nullptr ? *options : kDefaultOptions;
    // The check character stays in data either way; only the text may hide it.
    if (opts.verifyCheckDigit != 0 && !checkCharacterValid(rowNumbers_)) return DECODE_BAD_CHECK;
    if (opts.code39Extended != 0) {
        encoded_.assign(data);
        decodeFullAscii(encoded_.bytes(), encoded_.length(), data);
    }
    const bool hideCheck = opts.verifyCheckDigit != 0 && opts.showCheckDigit == 0;
    const char frame = opts.showStartStop != 0 ? kStartStopCharacter : 0;
    formText(hideCheck, frame, frame);
    return DECODE_OK;
}

// Characters 1 to count - 2, in the direction the start/stop characters gave.
int Code39Decoder::readDataCharacters(const ElementList& run, std::uint32_t characterCount) {
    const std::uint32_t dataCount = characterCount - 2;
    const Reading reading = forward == kDirectionForward ? Reading::Forward : Reading::Backward;
    data.reserve(dataCount);
    rowNumbers_.clear();
    rowNumbers_.reserve(dataCount);
    for (std::uint32_t k = 1; k + 1 < characterCount; ++k) {
        const std::optional<std::uint8_t> row = matchDataCharacter(classifyCharacter(run, k, reading));
        if (!row) return DECODE_BAD_CHARACTER;
        data.pushUnchecked(static_cast<std::uint8_t>(kCode39Table[*row].character));
        rowNumbers_.pushUnchecked(*row);
    }
    return DECODE_OK;
}

}  // namespace vantry
