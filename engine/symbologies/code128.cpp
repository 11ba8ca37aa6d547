#include "engine/symbologies/code128.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/symbologies/code128_message.h"
#include "engine/symbologies/code128_table.h"

namespace vantry {

namespace {

constexpr std::uint32_t kCharacterElements = kCode128ElementsPerCharacter;
constexpr double kModuleFraction = 1.0 / kCode128ModulesPerCharacter;
// Distances are classified by borders half a module off the whole counts.
constexpr double kBorderOffset = 0.5;
constexpr std::uint32_t kMinDistance = 2;
constexpr std::uint32_t kMaxDistance = 7;
constexpr std::uint32_t kDistanceCount = kMaxDistance - kMinDistance + 1;
// The three bars together may be off their nominal modules by less than this.
constexpr double kBarTolerance = 1.75;

constexpr std::uint32_t kBarsPerCharacter = 3;
// The stop's final bar adds one bar (and one element) to the characters.
constexpr std::uint32_t kStopFinalBar = 1;
// Start, one data character, check character, stop.
constexpr std::uint32_t kMinCharacterCount = 4;
constexpr std::uint32_t kMinBarCount = kMinCharacterCount * kBarsPerCharacter + kStopFinalBar;
constexpr std::uint32_t kMinLineElements = kMinCharacterCount * kCharacterElements + kStopFinalBar;
constexpr std::uint32_t kStopElements = kCharacterElements + kStopFinalBar;
// Bars stand at the odd positions of a line.
constexpr std::uint32_t kFirstBar = 1;
// At least one data character before the check character.
constexpr std::uint32_t kMinValueCount = 2;
constexpr std::uint32_t kCheckModulus = 103;
constexpr std::uint32_t kInitialValueRoom = 30;

constexpr std::uint8_t kPrintableOffset = 32;
constexpr std::uint8_t kLastPrintableCheck = 95;

constexpr std::uint8_t kDirectionForward = 1;
constexpr std::uint8_t kDirectionReversed = 0;

constexpr DecodeOptions kDefaultOptions{};

enum class Reading { Forward, Backward };

constexpr std::uint32_t distanceKey(const std::array<std::uint8_t, 4>& e) {
    std::uint32_t key = 0;
    for (const std::uint8_t distance : e) key = key * kDistanceCount + (distance - kMinDistance);
    return key;
}

constexpr std::uint8_t kNoValue = 0xFF;
constexpr std::uint32_t kDistanceKeyCount = kDistanceCount * kDistanceCount * kDistanceCount * kDistanceCount;

// Symbol value by the four measured distances, so that a character is found
// without walking the rows; the rows' distances are unique, so this is the
// same answer a search in row order gives.
constexpr std::array<std::uint8_t, kDistanceKeyCount> buildValueByDistances() {
    std::array<std::uint8_t, kDistanceKeyCount> index{};
    for (std::uint8_t& value : index) value = kNoValue;
    for (std::uint32_t v = 0; v < kCode128RowCount; ++v) {
        index[distanceKey(kCode128Edges[v].e)] = static_cast<std::uint8_t>(v);
    }
    return index;
}
constexpr std::array<std::uint8_t, kDistanceKeyCount> kValueByDistances = buildValueByDistances();

bool isStart(std::uint8_t value) { return value >= kCode128StartA && value <= kCode128StartC; }

// True when the list holds a whole character from position d on.
bool fitsCharacter(const ElementList& list, std::uint32_t d) {
    return d <= list.count() && list.count() - d >= kCharacterElements;
}

// Element widths b1 s1 b2 s2 b3 s3 of the character at elements first to
// first + 5; read backward, b1 is the highest-indexed of them.
using CharacterWidths = std::array<std::uint64_t, kCharacterElements>;

CharacterWidths characterWidths(const ElementList& list, std::uint32_t first, Reading reading) {
    CharacterWidths widths{};
    for (std::uint32_t i = 0; i < kCharacterElements; ++i) {
        const std::uint32_t offset = reading == Reading::Forward ? i : kCharacterElements - 1 - i;
        widths[i] = list[first + offset].width;
    }
    return widths;
}

// Whole modules of an edge distance against the borders at 1.5 ... 7.5
// modules of the character's own width; outside them it does not read.
std::optional<std::uint8_t> classifyDistance(std::uint64_t distance, double characterWidth) {
    const double e = static_cast<double>(distance);
    if (e < (kMinDistance - 1 + kBorderOffset) * characterWidth * kModuleFraction) return std::nullopt;
    for (std::uint32_t k = kMinDistance; k <= kMaxDistance; ++k) {
        if (e < (k + kBorderOffset) * characterWidth * kModuleFraction) return static_cast<std::uint8_t>(k);
    }
    return std::nullopt;
}

// The three bars must add up to the matched character's bar modules within
// the tolerance, which catches distances that fit by accident.
bool barsFit(std::uint64_t barWidth, std::uint8_t barModules, double characterWidth) {
    const double x = static_cast<double>(barWidth);
    const double lower = (barModules - kBarTolerance) * characterWidth * kModuleFraction;
    const double upper = (barModules + kBarTolerance) * characterWidth * kModuleFraction;
    return lower < x && x < upper;
}

// Symbol value (0 to 107) of the character at elements first to first + 5,
// measured edge to similar edge against its own width so that the module
// size may drift along the symbol. Sums are 64-bit: six widths near 2^32
// would wrap a 32-bit sum. The caller has checked that the six elements exist.
std::optional<std::uint8_t> measureCharacter(const ElementList& list, std::uint32_t first, Reading reading) {
    const auto w = characterWidths(list, first, reading);
    std::uint64_t sum = 0;
    for (const std::uint64_t width : w) sum += width;
    const double p = static_cast<double>(sum);

    const std::array<std::uint64_t, 4> measured = {w[0] + w[1], w[1] + w[2], w[2] + w[3], w[3] + w[4]};
    std::array<std::uint8_t, 4> distances{};
    for (std::uint32_t i = 0; i < measured.size(); ++i) {
        const std::optional<std::uint8_t> modules = classifyDistance(measured[i], p);
        if (!modules) return std::nullopt;
        distances[i] = *modules;
    }
    const std::uint8_t value = kValueByDistances[distanceKey(distances)];
    if (value == kNoValue) return std::nullopt;
    if (!barsFit(w[0] + w[2] + w[4], kCode128Edges[value].barModules, p)) return std::nullopt;
    return value;
}

// Every character a line search opens a candidate with (the three starts, and
// the stop met at its final bar) begins with edge distances of 3 and 2 modules.
constexpr std::uint8_t kOpeningFirstDistance = 3;
constexpr std::uint8_t kOpeningSecondDistance = 2;
constexpr bool opensWith(std::uint8_t value) {
    return kCode128Edges[value].e[0] == kOpeningFirstDistance && kCode128Edges[value].e[1] == kOpeningSecondDistance;
}
static_assert(opensWith(kCode128StartA) && opensWith(kCode128StartB) && opensWith(kCode128StartC) &&
              opensWith(kCode128ReversedStop));

// Whether distance may classify as `modules` against the character width:
// whole-number bounds at modules -/+ a half, widened by one unit of the
// doubled scale on each side so that they hold whatever classifyDistance's
// rounding does. A necessary condition only.
bool mayMeasure(std::uint64_t distance, std::uint64_t characterWidth, std::uint8_t modules) {
    const std::uint64_t doubled = 2 * kCode128ModulesPerCharacter * distance;
    return doubled + 1 >= (2u * modules - 1) * characterWidth && doubled <= (2u * modules + 1) * characterWidth + 1;
}

// Whether the six elements from d may measure as a start or as a stop met at
// its final bar. The line search tries every bar; this rejects most of them
// by two whole-number comparisons before the character is measured, and it
// never rejects one that measures as an opening character. sums are the
// line's running sums of widths.
bool mayOpenCandidate(const ElementList& list, const PodList<std::uint64_t>& sums, std::uint32_t d) {
    const Element* w = list.items() + d;
    const std::uint64_t width = sums[d + kCharacterElements] - sums[d];
    return mayMeasure(std::uint64_t{w[0].width} + w[1].width, width, kOpeningFirstDistance) &&
           mayMeasure(std::uint64_t{w[1].width} + w[2].width, width, kOpeningSecondDistance);
}

bool measuresAs(const ElementList& list, std::uint32_t first, Reading reading, std::uint8_t expected) {
    const std::optional<std::uint8_t> value = measureCharacter(list, first, reading);
    return value && *value == expected;
}

// The last value must be the start value plus the position-weighted sum of
// the others, modulo 103. Reduced as it goes so that no length overflows.
bool checkCharacterValid(std::uint8_t startValue, const ByteBuffer& values) {
    if (values.length() < kMinValueCount) return false;
    const std::uint32_t dataCount = values.length() - 1;
    std::uint32_t sum = startValue % kCheckModulus;
    for (std::uint32_t i = 0; i < dataCount; ++i) {
        const std::uint32_t weight = (i + 1) % kCheckModulus;
        sum = (sum + weight * values[i]) % kCheckModulus;
    }
    return sum == values[dataCount];
}

}  // namespace

int Code128Decoder::decode(const ElementList& run, std::uint32_t barCount) {
    data.clear();
    if (barCount % kBarsPerCharacter != kStopFinalBar || barCount < kMinBarCount) return DECODE_BAD_SHAPE;
    const std::uint32_t characterCount = barCount / kBarsPerCharacter;
    // 64-bit: for a huge bar count the 32-bit product wraps and could match a
    // short run, which would then be read far beyond its end.
    const std::uint64_t expectedElements =
        std::uint64_t{kCharacterElements} * characterCount + kStopFinalBar;
    if (run.count() != expectedElements) return DECODE_BAD_SHAPE;

    // A start at the front reads forward; otherwise the symbol may lie
    // reversed, its start being the last six elements read backward.
    const std::uint32_t lastSix = run.count() - kCharacterElements;
    if (const auto start = measureCharacter(run, 0, Reading::Forward); start && isStart(*start)) {
        forward = kDirectionForward;
        startValue_ = *start;
    } else if (const auto end = measureCharacter(run, lastSix, Reading::Backward); end && isStart(*end)) {
        forward = kDirectionReversed;
        startValue_ = *end;
    } else {
        return DECODE_NO_START_STOP;
    }

    // The stop's final bar is left unmeasured.
    const std::uint32_t stopAt = kCharacterElements * (characterCount - 1);
    const bool stopFound = forward == kDirectionForward
                               ? measuresAs(run, stopAt, Reading::Forward, kCode128Stop)
                               : measuresAs(run, 0, Reading::Forward, kCode128ReversedStop);
    if (!stopFound) return DECODE_NO_START_STOP;

    const int status = readRunCharacters(run, characterCount);
    if (status != DECODE_OK) return status;
    if (!checkCharacterValid(startValue_, values_)) return DECODE_BAD_CHECK;
    decodeMessage();
    return DECODE_OK;
}

// Characters 1 to count - 2 in symbol order, check character last. Every
// value is taken here, start and stop values included; the check decides.
int Code128Decoder::readRunCharacters(const ElementList& run, std::uint32_t characterCount) {
    values_.clear();
    values_.reserve(characterCount - 2);
    const std::uint32_t elementCount = run.count();
    for (std::uint32_t i = 1; i + 1 < characterCount; ++i) {
        const std::uint32_t offset = kCharacterElements * i;
        const std::optional<std::uint8_t> value =
            forward == kDirectionForward ? measureCharacter(run, offset, Reading::Forward)
                                         : measureCharacter(run, elementCount - offset - kCharacterElements,
                                                            Reading::Backward);
        if (!value) return DECODE_BAD_SHAPE;
        values_.pushUnchecked(*value);
    }
    return DECODE_OK;
}

int Code128Decoder::locate(const ElementList& line, std::int32_t& first, std::int32_t& last) {
    data.clear();
    if (line.count() < kMinLineElements) return DECODE_BAD_SHAPE;
    data.reserve(kInitialValueRoom);
    values_.reserve(kInitialValueRoom);
    const PodList<std::uint64_t>* sums = &ownSums_;
    if (share_ != nullptr && share_->covers(line)) {
        sums = &share_->sums();
    } else {
        sumWidths(line, ownSums_);
    }
    std::uint32_t d = kFirstBar;
    while (fitsCharacter(line, d)) {
        values_.clear();
        const std::uint32_t candidateFirst = d;
        std::uint32_t candidateLast = 0;
        const std::optional<std::uint8_t> value =
            mayOpenCandidate(line, *sums, d) ? measureCharacter(line, d, Reading::Forward) : std::nullopt;
        bool found = false;
        if (value && isStart(*value)) {
            startValue_ = *value;
            found = followForwardCandidate(line, d, candidateLast);
        } else if (value && *value == kCode128ReversedStop) {
            found = followReversedCandidate(line, d, candidateLast);
        }
        if (found) {
            first = static_cast<std::int32_t>(candidateFirst);
            last = static_cast<std::int32_t>(candidateLast);
            decodeMessage();
            return DECODE_OK;
        }
        // Go on at the next bar after where the attempt stopped: a forward
        // attempt stops on a bar, a reversed one on a space. What an
        // abandoned candidate consumed is not tried again.
        d += d % 2 == 1 ? 2 : 1;
    }
    return DECODE_NOT_FOUND;
}

// From a start character at d: collect data characters up to a stop whose
// final bar is still on the line and whose check character passes. d is left
// where the attempt ended.
bool Code128Decoder::followForwardCandidate(const ElementList& line, std::uint32_t& d, std::uint32_t& end) {
    forward = kDirectionForward;
    d += kCharacterElements;
    while (fitsCharacter(line, d)) {
        const std::optional<std::uint8_t> value = measureCharacter(line, d, Reading::Forward);
        if (!value) return false;
        if (*value == kCode128Stop) {
            if (line.count() - d < kStopElements || !checkCharacterValid(startValue_, values_)) return false;
            end = d + kStopElements - 1;
            return true;
        }
        if (*value > kCode128Stop || isStart(*value)) return false;
        values_.push(*value);
        d += kCharacterElements;
    }
    return false;
}

// From a stop met at its final bar, at d: the characters that follow lie
// reversed and begin on spaces; collect them up to a start character, then
// restore symbol order and verify. d is left where the attempt ended.
bool Code128Decoder::followReversedCandidate(const ElementList& line, std::uint32_t& d, std::uint32_t& end) {
    forward = kDirectionReversed;
    d += kStopElements;
    while (fitsCharacter(line, d)) {
        const std::optional<std::uint8_t> value = measureCharacter(line, d, Reading::Backward);
        if (!value || *value == kCode128Stop || *value == kCode128ReversedStop) return false;
        if (isStart(*value)) {
            if (values_.length() < kMinValueCount) return false;
            startValue_ = *value;
            std::reverse(values_.items(), values_.items() + values_.length());
            if (!checkCharacterValid(startValue_, values_)) return false;
            end = d + kCharacterElements - 1;
            return true;
        }
        values_.push(*value);
        d += kCharacterElements;
    }
    return false;
}

std::uint8_t Code128Decoder::gs1Mark() const {
    if (!gs1_) return GS1_NONE;
    return checkInData_ ? GS1_CHECK_IN_DATA : GS1_MESSAGE_ONLY;
}

// Turns the collected values into data, then appends the check character
// when it stands for a printable character, so that the text can show it;
// the text leaves it out when it is not wanted.
void Code128Decoder::decodeMessage() {
    const std::uint32_t dataCount = values_.length() - 1;
    data.reserve(2 * values_.length());
    gs1_ = appendCode128Message(startValue_, values_.items(), dataCount, data);
    const std::uint8_t check = values_[dataCount];
    const bool checkAppended = check <= kLastPrintableCheck;
    if (checkAppended) data.push(static_cast<std::uint8_t>(check + kPrintableOffset));
    checkInData_ = checkAppended;

    const DecodeOptions& opts = options != nullptr ? *options : kDefaultOptions;
    formText(checkAppended && opts.showCheckDigit == 0);
}

}  // namespace vantry
