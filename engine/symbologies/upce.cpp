#include "engine/symbologies/upce.h"

#include <array>

#include "engine/symbologies/ean_upc_layout.h"
#include "engine/symbologies/ean_upc_tables.h"

namespace vantry {

namespace {

using ean::kUpceDigits;
constexpr std::uint32_t kEndGuardElements = ean::kUpceEndGuardElements;
constexpr std::uint32_t kUpcaDigits = 12;       // the expansion, check digit last
constexpr std::uint32_t kUpceNumberLength = 8;  // number system, six digits, check digit
constexpr std::uint8_t kNumberSystem = '0';

using UpcaNumber = std::array<std::uint8_t, kUpcaDigits>;

// Restores the zeros that UPC-E suppresses; the last digit x6 tells where they
// stood and, for 0 to 2, is itself the third digit of the manufacturer number.
UpcaNumber expandZeros(const std::uint8_t* x, std::uint8_t check) {
    constexpr std::uint8_t o = '0';
    switch (x[5]) {
        case '0':
        case '1':
        case '2': return {kNumberSystem, x[0], x[1], x[5], o, o, o, o, x[2], x[3], x[4], check};
        case '3': return {kNumberSystem, x[0], x[1], x[2], o, o, o, o, o, x[3], x[4], check};
        case '4': return {kNumberSystem, x[0], x[1], x[2], x[3], o, o, o, o, o, x[4], check};
        default: return {kNumberSystem, x[0], x[1], x[2], x[3], x[4], o, o, o, o, x[5], check};
    }
}

}  // namespace

UpceDecoder::UpceDecoder() : UpcaDecoder(kUpceDigits, ean::kUpceBars, ean::kUpceElements) {}

std::uint32_t UpceDecoder::symbology() const { return SYM_UPCE; }

int UpceDecoder::decodeWindow(const Element* window) {
    data.clear();
    // A reversed symbol whose last digit ends in a wide bar shows a start
    // guard at its front too; its end guard then fails, and the other
    // direction reads it.
    int guardStatus = DECODE_NO_START_GUARD;
    std::optional<ReadDirection> direction;
    for (const ReadDirection candidate : {ReadDirection::Forward, ReadDirection::Backward}) {
        if (!startGuardValid(window, candidate)) continue;
        guardStatus = DECODE_NO_END_GUARD;
        if (endGuardValid(window, candidate)) {
            direction = candidate;
            break;
        }
    }
    if (!direction) return guardStatus;
    forward = *direction == ReadDirection::Forward ? 1 : 0;
    data.reserve(kUpcaDigits);

    const int status = decodeLeftHalf(window, *direction);
    if (status != DECODE_OK) return status;
    formExpansion();
    if (!checkDigitValid()) return DECODE_BAD_CHECK;

    if (options != nullptr && options->upceToUpca != 0) {
        data.assign(expansion_);
    } else {
        formUpceNumber();
    }
    formText(!showCheckDigit());
    return DECODE_OK;
}

int UpceDecoder::decodeLeftHalf(const Element* window, ReadDirection direction) {
    ParityPattern parities = 0;
    for (std::uint32_t i = 0; i < kUpceDigits; ++i) {
        const std::optional<DigitReading> reading = measureDigit(window, i, direction);
        if (!reading) return DECODE_BAD_SHAPE;
        parities = withNextParity(parities, reading->evenParity);
        data.pushUnchecked(digitCharacter(reading->digit));
    }
    // Number system 1 patterns are the complements of these rows and match none.
    const std::optional<std::uint8_t> check = findParityRow(kUpceCheckParities, parities);
    if (!check) return DECODE_REVERSED;
    checkCharacter_ = digitCharacter(*check);
    return DECODE_OK;
}

bool UpceDecoder::checkDigitValid() const {
    return mod10Valid(expansion_.bytes(), expansion_.length(), Mod10Weighting::ThreeOnEven);
}

// The symbol may run in `direction` when its first two elements, read that
// way, measure 2 modules against the first digit.
bool UpceDecoder::startGuardValid(const Element* window, ReadDirection direction) {
    setBoundsFromDigit(window, 0, direction);
    return pairIsGuardWidth(window, readingPosition(0, direction), readingPosition(1, direction));
}

// The light element before the start guard must be at least 3 modules wide,
// the one after the end guard at least as wide as the end guard; an element
// that the line's end cuts off (the first or last of the line) counts as wide.
bool UpceDecoder::marginsFit(const ElementList& line, std::uint32_t start) const {
    constexpr std::uint64_t kSymbolModules = ean::kUpceModules;
    constexpr std::uint64_t kStartMarginModules = 3;
    const Element* window = line.items() + start;
    std::uint64_t symbolWidth = 0;
    for (std::uint32_t i = 0; i < elementCount_; ++i) symbolWidth += window[i].width;
    // In list order: the light element before the window and the one after it.
    const std::uint32_t before = start - 1;
    const std::uint32_t after = start + elementCount_;
    const std::uint32_t startSide = forward != 0 ? before : after;
    const std::uint32_t endSide = forward != 0 ? after : before;
    const std::uint32_t guardStart = forward != 0 ? elementCount_ - kEndGuardElements : 0;
    std::uint64_t endGuardWidth = 0;
    for (std::uint32_t i = guardStart; i < guardStart + kEndGuardElements; ++i) endGuardWidth += window[i].width;

    const auto cutByLineEnd = [&line](std::uint32_t i) { return i == 0 || i + 1 >= line.count(); };
    const auto widthAt = [&line](std::uint32_t i) { return std::uint64_t{line[i].width}; };
    const bool startRoom = cutByLineEnd(startSide) || widthAt(startSide) * kSymbolModules >= kStartMarginModules * symbolWidth;
    const bool endRoom = cutByLineEnd(endSide) || widthAt(endSide) >= endGuardWidth;
    return startRoom && endRoom;
}

// What startGuardValid and endGuardValid measure, in either direction: read
// backward, the start guard and the first digit lie at the window's end, the
// end guard and the last digit at its front.
inline bool UpceDecoder::upceGuardsMayFit(std::uint32_t start) const {
    constexpr std::uint32_t kStartGuardElements = ean::kGuardElements;
    constexpr std::uint32_t kDigitElements = ean::kDigitElements;
    constexpr std::uint32_t kInnerEndPairs = 4;
    const std::uint32_t end = start + elementCount_;
    const std::uint32_t endGuard = end - kEndGuardElements;
    const auto forwardFits = [&] {
        if (!mayBeGuardPair(start, start + kStartGuardElements)) return false;
        for (std::uint32_t p = endGuard; p < endGuard + kInnerEndPairs; ++p) {
            if (!mayBeGuardPair(p, endGuard - kDigitElements)) return false;
        }
        return true;
    };
    const auto backwardFits = [&] {
        if (!mayBeGuardPair(end - 2, end - kStartGuardElements - kDigitElements)) return false;
        for (std::uint32_t p = start + 1; p < start + 1 + kInnerEndPairs; ++p) {
            if (!mayBeGuardPair(p, start + kEndGuardElements)) return false;
        }
        return true;
    };
    return forwardFits() || backwardFits();
}

bool UpceDecoder::guardsMayFit(std::uint32_t start) const { return upceGuardsMayFit(start); }

std::uint32_t UpceDecoder::nextFittingStart(std::uint32_t start, std::uint32_t finalStart) const {
    while (start <= finalStart && !upceGuardsMayFit(start)) start += 2;
    return start;
}

// Its own guards: apart from any full-width shape by more than its elements.
std::uint32_t UpceDecoder::guardShape() const {
    constexpr std::uint32_t kOwnGuards = 0x10000;
    return kOwnGuards + elementCount_;
}

// The end guard's four inner pairs, measured against the last digit; its
// outermost pair is not checked.
bool UpceDecoder::endGuardValid(const Element* window, ReadDirection direction) {
    setBoundsFromDigit(window, kUpceDigits - 1, direction);
    const std::uint32_t guardStart = elementCount_ - kEndGuardElements;
    for (std::uint32_t p = guardStart; p + 2 < elementCount_; ++p) {
        if (!pairIsGuardWidth(window, readingPosition(p, direction),
                              readingPosition(p + 1, direction))) {
            return false;
        }
    }
    return true;
}

void UpceDecoder::formExpansion() {
    const UpcaNumber number = expandZeros(data.bytes(), checkCharacter_);
    expansion_.clear();
    expansion_.reserve(kUpcaDigits);
    expansion_.append(number.data(), kUpcaDigits);
}

// data becomes number system, the six digits and the check digit.
void UpceDecoder::formUpceNumber() {
    std::array<std::uint8_t, kUpceDigits> digits{};
    for (std::uint32_t i = 0; i < kUpceDigits; ++i) digits[i] = data[i];
    data.clear();
    data.reserve(kUpceNumberLength);
    data.pushUnchecked(kNumberSystem);
    for (const std::uint8_t digit : digits) data.pushUnchecked(digit);
    data.pushUnchecked(checkCharacter_);
}

}  // namespace vantry
