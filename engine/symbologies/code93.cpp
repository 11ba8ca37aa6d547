#include "engine/symbologies/code93.h"

#include <array>
#include <optional>

#include "engine/symbologies/code39_full_ascii.h"
#include "engine/symbologies/code93_table.h"

namespace vantry {

namespace {

constexpr std::uint32_t kBarsPerCharacter = 3;
// Start, one data character, the two check characters, stop.
constexpr std::uint32_t kMinCharacterCount = 5;
constexpr std::uint32_t kCheckModulus = kCode93ValueCount;
// The check characters weigh the characters before them by their place
// from the right, 1 to 20 for C and 1 to 15 for K, starting again after.
constexpr std::uint32_t kCWeightCycle = 20;
constexpr std::uint32_t kKWeightCycle = 15;
// The bar after the stop is one module; blur and ink spread may widen it,
// never to this many modules.
constexpr double kMaxTerminationModules = 2.5;
constexpr char kStartStopCharacter = '*';
// Two neighbouring elements of one to four modules, in a character of nine,
// span two to five modules together.
constexpr std::uint64_t kMinPairModules = 2;
constexpr std::uint64_t kMaxPairModules = 5;
// The start/stop's wide bar and either neighbour: four modules and one.
constexpr std::uint64_t kStartStopWidePair = 5;

constexpr std::uint8_t kDirectionForward = 1;
constexpr std::uint8_t kDirectionReversed = 0;

constexpr std::uint32_t kStartStopSignature = code93PairSignature(kCode93StartStopWidths);

// The pair signatures of the character values, in value order.
constexpr std::array<std::uint32_t, kCode93ValueCount> kSignatures = [] {
    std::array<std::uint32_t, kCode93ValueCount> signatures{};
    for (std::uint32_t i = 0; i < kCode93ValueCount; ++i) signatures[i] = code93PairSignature(kCode93Table[i].widths);
    return signatures;
}();

std::optional<std::uint8_t> valueOf(std::uint32_t signature) {
    for (std::uint32_t i = 0; i < kCode93ValueCount; ++i) {
        if (kSignatures[i] == signature) return static_cast<std::uint8_t>(i);
    }
    return std::nullopt;
}

// Elements of the run in reading order: from the front, or from the back
// for a symbol that lies reversed on the line.
struct ReadingOrder {
    const ElementList& run;
    bool forward;
    std::uint32_t count() const { return run.count(); }
    std::uint32_t operator[](std::uint32_t i) const {
        return run[forward ? i : run.count() - 1 - i].width;
    }
};

// The pair signature of the character at element offset `at`, each pair
// rounded to whole modules of the character's own width (nine modules);
// nullopt when a pair falls outside what a pattern can have.
std::optional<std::uint32_t> signatureAt(const ReadingOrder& order, std::uint32_t at, double& characterWidth) {
    std::array<std::uint64_t, kCode93CharacterElements> widths{};
    std::uint64_t sum = 0;
    for (std::uint32_t j = 0; j < kCode93CharacterElements; ++j) {
        widths[j] = order[at + j];
        sum += widths[j];
    }
    if (sum == 0) return std::nullopt;
    characterWidth = static_cast<double>(sum);
    std::uint32_t signature = 0;
    for (std::uint32_t j = 0; j + 1 < kCode93CharacterElements - 1; ++j) {
        // round(9 * pair / sum), in integers.
        const std::uint64_t pair = widths[j] + widths[j + 1];
        const std::uint64_t modules = (2 * kCode93CharacterModules * pair + sum) / (2 * sum);
        if (modules < kMinPairModules || modules > kMaxPairModules) return std::nullopt;
        signature = signature * 10 + static_cast<std::uint32_t>(modules);
    }
    return signature;
}

// The check value of values[0, length) with weights cycling up to `cycle`.
std::uint32_t checkValue(const ByteBuffer& values, std::uint32_t length, std::uint32_t cycle) {
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        const std::uint32_t weight = (length - 1 - i) % cycle + 1;
        sum = (sum + weight * values[i]) % kCheckModulus;
    }
    return sum;
}

// The byte a shift character and the character after it stand for, read
// as Code 39 Full ASCII spells it with the shift as a character of its own.
std::optional<std::uint8_t> shiftedByte(char shift, char letter) {
    for (const FullAsciiPair& pair : kFullAsciiPairs) {
        if (pair.shift == shift && pair.letter == letter) return pair.byte;
    }
    // DEL, which Code 39 spells otherwise, and the spare (%) pairs after it.
    if (shift == '%' && (letter == 'T' || letter == 'X' || letter == 'Y' || letter == 'Z')) return kDeleteByte;
    return std::nullopt;
}

// The start/stop pattern's four-module bar stands between elements of one
// module: the search looks at the bars that are clearly wider than the
// spaces beside them before it measures any pairs.
constexpr std::uint32_t kWideBarOffset = 4;
bool widerThan(std::uint32_t wide, std::uint32_t other) { return 2 * wide > 3 * other; }

// Whether the start/stop pattern stands around the wide bar at `wide`: the
// three elements beyond its neighbours on the side the start lies (before
// it read along the line, after it read against it) are narrow beside it,
// and the six together are about nine modules of which the wide bar and
// either neighbour are five: pairs of 2, 2, 2, 5 and 5 modules. The caller
// has checked the neighbours and that the six elements exist.
bool startStopAround(const Element* e, std::uint32_t wide, bool lineOrder) {
    const std::uint32_t w = e[wide].width;
    const std::uint32_t o = lineOrder ? wide - kWideBarOffset : wide + 2;  // the first of the three
    if (!widerThan(w, e[o].width) || !widerThan(w, e[o + 1].width) || !widerThan(w, e[o + 2].width)) return false;
    const std::uint64_t left = std::uint64_t{e[wide - 1].width} + w;
    const std::uint64_t right = std::uint64_t{w} + e[wide + 1].width;
    const std::uint64_t sum = left + e[wide + 1].width + e[o].width + e[o + 1].width + e[o + 2].width;
    // A pair of m modules spans (2m - 1) / 18 to (2m + 1) / 18 of the sum.
    const auto pairIs = [&](std::uint64_t pair, std::uint64_t modules) {
        const std::uint64_t scaled = 2 * kCode93CharacterModules * pair;
        return scaled >= (2 * modules - 1) * sum && scaled < (2 * modules + 1) * sum;
    };
    return pairIs(left, kStartStopWidePair) && pairIs(right, kStartStopWidePair);
}

// The element after the stop character of a symbol whose start is at `at`:
// characters are followed until one is not a Code 93 character or is the
// stop, which must come after at least one data and two check characters.
std::optional<std::uint32_t> stopEnd(const ReadingOrder& order, std::uint32_t at) {
    double width = 0;
    for (std::uint32_t k = 1;; ++k) {
        const std::uint32_t from = at + k * kCode93CharacterElements;
        if (from + kCode93CharacterElements >= order.count()) return std::nullopt;
        const std::optional<std::uint32_t> signature = signatureAt(order, from, width);
        if (!signature) return std::nullopt;
        if (*signature == kStartStopSignature) {
            if (k + 1 < kMinCharacterCount) return std::nullopt;
            return from + kCode93CharacterElements;
        }
        if (!valueOf(*signature)) return std::nullopt;
    }
}

}  // namespace

int Code93Decoder::locate(const ElementList& line, std::int32_t& first, std::int32_t& last) {
    const std::uint32_t n = line.count();
    if (n < kCode93CharacterElements) return DECODE_NOT_FOUND;
    const Element* e = line.items();
    // Bars stand at odd positions of the line; the start/stop's wide bar has
    // four elements before it read along the line, so the first worth a look
    // is at kWideBarOffset (or the next odd position).
    for (std::uint32_t p = kWideBarOffset | 1U; p + 1 < n; p += 2) {
        const std::uint32_t wide = e[p].width;
        // One test of both neighbours: most bars fail it, and unpredictably.
        const unsigned both = unsigned{widerThan(wide, e[p - 1].width)} & unsigned{widerThan(wide, e[p + 1].width)};
        if (both == 0) continue;
        // The symbol read from the line's front has its start ending here;
        // read from the back, the start begins one element after p.
        for (const bool lineOrder : {true, false}) {
            const std::uint32_t from = lineOrder ? p - kWideBarOffset : p - 1;
            if (from + kCode93CharacterElements > n || !startStopAround(e, p, lineOrder)) continue;
            if (readFromStart(line, lineOrder, from, first, last)) return DECODE_OK;
        }
    }
    return DECODE_NOT_FOUND;
}

// Reads the symbol whose start/stop pattern occupies `from` to `from` + 5
// of the line, in the line's order or against it.
bool Code93Decoder::readFromStart(const ElementList& line, bool lineOrder, std::uint32_t from, std::int32_t& first,
                                  std::int32_t& last) {
    const std::uint32_t n = line.count();
    double width = 0;
    const ReadingOrder order{line, lineOrder};
    const std::uint32_t at = lineOrder ? from : n - kCode93CharacterElements - from;
    const std::optional<std::uint32_t> start = signatureAt(order, at, width);
    if (!start || *start != kStartStopSignature) return false;
    const std::optional<std::uint32_t> end = stopEnd(order, at);
    if (!end) return false;
    // The run from the start to the closing bar, in the line's order.
    const std::uint32_t begin = lineOrder ? at : n - 1 - *end;
    const std::uint32_t count = *end - at + 1;
    run_.assignFrom(&line[begin], count);
    if (decode(run_, (count + 1) / 2) != DECODE_OK) return false;
    first = static_cast<std::int32_t>(begin);
    last = static_cast<std::int32_t>(begin + count - 1);
    return true;
}

int Code93Decoder::decode(const ElementList& run, std::uint32_t barCount) {
    data.clear();
    const std::uint32_t n = run.count();
    if (n % kCode93CharacterElements != 1) return DECODE_BAD_SHAPE;
    const std::uint32_t characterCount = n / kCode93CharacterElements;
    if (characterCount < kMinCharacterCount || barCount != kBarsPerCharacter * characterCount + 1) {
        return DECODE_BAD_SHAPE;
    }
    double width = 0;
    for (const bool fwd : {true, false}) {
        const std::optional<std::uint32_t> start = signatureAt(ReadingOrder{run, fwd}, 0, width);
        if (start && *start == kStartStopSignature) {
            forward = fwd ? kDirectionForward : kDirectionReversed;
            const int status = readCharacters(run, characterCount);
            if (status != DECODE_OK) return status;
            const DecodeOptions defaults{};
            const DecodeOptions& opts = options != nullptr ? *options : defaults;
            const char frame = opts.showStartStop != 0 ? kStartStopCharacter : 0;
            formText(false, frame, frame);
            return DECODE_OK;
        }
    }
    return DECODE_NO_START_STOP;
}

int Code93Decoder::readCharacters(const ElementList& run, std::uint32_t characterCount) {
    const ReadingOrder order{run, forward == kDirectionForward};
    double width = 0;
    const std::uint32_t stopAt = (characterCount - 1) * kCode93CharacterElements;
    const std::optional<std::uint32_t> stop = signatureAt(order, stopAt, width);
    if (!stop || *stop != kStartStopSignature) return DECODE_NO_START_STOP;
    const double termination = order[stopAt + kCode93CharacterElements];
    if (termination > kMaxTerminationModules * width / kCode93CharacterModules) return DECODE_NO_START_STOP;

    values_.clear();
    values_.reserve(characterCount - 2);
    for (std::uint32_t k = 1; k + 1 < characterCount; ++k) {
        const std::optional<std::uint32_t> signature = signatureAt(order, k * kCode93CharacterElements, width);
        const std::optional<std::uint8_t> value = signature ? valueOf(*signature) : std::nullopt;
        if (!value) return DECODE_BAD_CHARACTER;
        values_.pushUnchecked(*value);
    }
    const std::uint32_t messageLength = values_.length() - 2;
    if (checkValue(values_, messageLength, kCWeightCycle) != values_[messageLength] ||
        checkValue(values_, messageLength + 1, kKWeightCycle) != values_[messageLength + 1]) {
        return DECODE_BAD_CHECK;
    }
    return interpretShifts(messageLength);
}

// Every shift character takes the character after it; a shift with none
// after it, or with one it cannot take, spoils the symbol.
int Code93Decoder::interpretShifts(std::uint32_t messageLength) {
    data.reserve(messageLength);
    for (std::uint32_t i = 0; i < messageLength; ++i) {
        const std::uint8_t value = values_[i];
        const char character = kCode93Table[value].character;
        if (value < kCode93FirstShift) {
            data.pushUnchecked(static_cast<std::uint8_t>(character));
            continue;
        }
        if (i + 1 >= messageLength || values_[i + 1] >= kCode93FirstShift) return DECODE_BAD_CHARACTER;
        const std::optional<std::uint8_t> byte = shiftedByte(character, kCode93Table[values_[++i]].character);
        if (!byte) return DECODE_BAD_CHARACTER;
        data.pushUnchecked(*byte);
    }
    return DECODE_OK;
}

}  // namespace vantry
