#include "engine/symbologies/ean_upc.h"

#include <algorithm>

#include "engine/symbologies/ean_upc_layout.h"
#include "engine/symbologies/ean_upc_tables.h"

namespace vantry {

namespace {

using ean::kDigitElements;
using ean::kGuardElements;
using ean::kMiddleGuardElements;

constexpr double kModuleShare = 1.0 / ean::kDigitModules;  // one module as a share of a digit's width
constexpr double kHalfModule = 0.5;
constexpr std::uint32_t kFewestModules = 2;  // the narrowest sum of two widths
constexpr std::uint32_t kMostModules = 5;    // the widest sum of two widths within a digit
constexpr std::uint32_t kGuardPairModules = 2;

// The rows whose digit depends on the width of the bars. In set A the bars of
// 1 and 2 total 3 modules, those of 7 and 8 total 5; in set B the bars of 7
// and 8 total 2 modules, those of 1 and 2 total 4. The limits lie between.
constexpr std::uint32_t kRowOneOrSeven = 1;
constexpr std::uint32_t kRowTwoOrEight = 2;
constexpr std::uint32_t kRowSevenOrOne = 11;
constexpr std::uint32_t kRowEightOrTwo = 12;
constexpr double kSetANarrowBarsLimit = 4.0;
constexpr double kSetBNarrowBarsLimit = 3.0;

std::optional<std::uint32_t> edgeTableRow(std::uint32_t a, std::uint32_t b) {
    for (std::uint32_t row = 0; row < kEdgeTable.size(); ++row) {
        if (kEdgeTable[row].a == a && kEdgeTable[row].b == b) return row;
    }
    return std::nullopt;
}

// The digit of an edge table row, telling 1 from 7 and 2 from 8 by the width
// of the two bars in modules.
std::uint8_t digitOfRow(std::uint32_t row, double barModules) {
    switch (row) {
        case kRowOneOrSeven: return barModules <= kSetANarrowBarsLimit ? 1 : 7;
        case kRowTwoOrEight: return barModules <= kSetANarrowBarsLimit ? 2 : 8;
        case kRowSevenOrOne: return barModules <= kSetBNarrowBarsLimit ? 7 : 1;
        case kRowEightOrTwo: return barModules <= kSetBNarrowBarsLimit ? 8 : 2;
        default: return static_cast<std::uint8_t>(row % kDigitsPerSet);
    }
}

}  // namespace

UpcaDecoder::UpcaDecoder() : UpcaDecoder(ean::kEan13HalfDigits, ean::kEan13Bars, ean::kEan13Elements) {}

UpcaDecoder::UpcaDecoder(std::uint32_t halfDigits, std::uint32_t barCount,
                         std::uint32_t elementCount)
    : halfDigits_(halfDigits), barCount_(barCount), elementCount_(elementCount) {}

std::uint32_t UpcaDecoder::symbology() const { return SYM_UPCA; }

// Windows start on bars, at the odd positions of a line. The status is that
// of the last start: its window's, or DECODE_NO_START_GUARD when its guards
// could not fit.
int UpcaDecoder::locate(const ElementList& line, std::int32_t& first, std::int32_t& last) {
    data.clear();
    if (line.count() < elementCount_ + 1) return DECODE_NOT_FOUND;
    const std::uint32_t lastStart = line.count() - elementCount_;
    const std::uint32_t finalStart = lastStart % 2 == 1 ? lastStart : lastStart - 1;
    const bool shared = share_ != nullptr && share_->covers(line);
    if (shared) {
        widthSums_ = &share_->sums();
    } else {
        sumWidths(line, ownSums_);
        widthSums_ = &ownSums_;
    }

    int status = DECODE_NO_START_GUARD;
    std::uint32_t tried = 0;
    std::uint32_t found = 0;
    // A search with the same guards on this line has listed the starts whose
    // guards may fit; the others would fail here as there.
    if (const PodList<std::uint32_t>* listed = shared ? share_->listedStarts(guardShape()) : nullptr) {
        for (std::uint32_t i = 0; i < listed->count() && found == 0; ++i) {
            tried = (*listed)[i];
            status = tryWindow(line, tried);
            if (status == DECODE_OK) found = tried;
        }
    } else {
        const std::uint32_t listing = shared ? share_->startListing(guardShape()) : 0;
        for (std::uint32_t start = nextFittingStart(1, finalStart); start <= finalStart;
             start = nextFittingStart(start + 2, finalStart)) {
            if (shared) share_->listing(listing).push(start);
            tried = start;
            status = tryWindow(line, start);
            if (status == DECODE_OK) {
                found = start;
                break;
            }
        }
        if (shared && found == 0) share_->finishListing(listing);
    }
    if (found == 0) return tried == finalStart ? status : DECODE_NO_START_GUARD;
    first = static_cast<std::int32_t>(found);
    last = static_cast<std::int32_t>(found + elementCount_ - 1);
    if (addOnsWanted()) appendAddOn(line, found);
    return DECODE_OK;
}

int UpcaDecoder::tryWindow(const ElementList& line, std::uint32_t start) {
    const int status = decodeWindow(line.items() + start);
    if (status == DECODE_OK && !marginsFit(line, start)) return DECODE_NOT_FOUND;
    return status;
}

int UpcaDecoder::decode(const ElementList& run, std::uint32_t barCount) {
    data.clear();
    if (barCount != barCount_ || run.count() != elementCount_) return DECODE_BAD_SHAPE;
    return decodeWindow(run.items());
}

int UpcaDecoder::decodeWindow(const Element* window) {
    data.clear();
    if (!checkStartGuard(window)) return DECODE_NO_START_GUARD;
    if (!checkEndGuard(window)) return DECODE_NO_END_GUARD;
    if (!checkMiddleGuard(window)) return DECODE_NO_MIDDLE_GUARD;
    data.reserve(2 * halfDigits_ + 1);

    // The guards are symmetric, so only the parities of the left half tell
    // whether the symbol lies reversed in the list; then read it from the end.
    forward = 1;
    int status = decodeLeftHalf(window, ReadDirection::Forward);
    if (status == DECODE_REVERSED) {
        data.clear();
        forward = 0;
        status = decodeLeftHalf(window, ReadDirection::Backward);
    }
    if (status != DECODE_OK) return status;

    const ReadDirection direction = forward != 0 ? ReadDirection::Forward : ReadDirection::Backward;
    status = decodeRightHalf(window, direction);
    if (status != DECODE_OK) return status;
    if (!checkDigitValid()) return DECODE_BAD_CHECK;

    formText(!showCheckDigit());
    return DECODE_OK;
}

int UpcaDecoder::decodeLeftHalf(const Element* window, ReadDirection direction) {
    for (std::uint32_t i = 0; i < halfDigits_; ++i) {
        const std::optional<DigitReading> reading = measureDigit(window, i, direction);
        if (!reading) return DECODE_BAD_SHAPE;
        // An even first digit is what a reversed symbol shows: its right half
        // read from the end measures as number set B.
        if (reading->evenParity) return i == 0 ? DECODE_REVERSED : DECODE_BAD_SHAPE;
        data.pushUnchecked(digitCharacter(reading->digit));
    }
    return DECODE_OK;
}

int UpcaDecoder::decodeRightHalf(const Element* window, ReadDirection direction) {
    for (std::uint32_t i = halfDigits_; i < 2 * halfDigits_; ++i) {
        // Right-half digits are measured mirrored, so they read as set B.
        const std::optional<DigitReading> reading = measureDigit(window, i, direction);
        if (!reading || !reading->evenParity) return DECODE_BAD_SHAPE;
        data.pushUnchecked(digitCharacter(reading->digit));
    }
    return DECODE_OK;
}

bool UpcaDecoder::checkDigitValid() const {
    return mod10Valid(data.bytes(), data.length(), Mod10Weighting::ThreeOnEven);
}

std::optional<UpcaDecoder::DigitReading> UpcaDecoder::measureDigit(const Element* window,
                                                                   std::uint32_t index,
                                                                   ReadDirection direction) {
    return measureWidths(spaceFirstWidths(window, index, direction));
}

std::optional<UpcaDecoder::DigitReading> UpcaDecoder::measureWidths(const DigitWidths& y) {
    const std::uint64_t digitWidth = y[0] + y[1] + y[2] + y[3];
    setModuleBounds(digitWidth);
    const std::uint32_t a = classifyModules(y[2] + y[3]);
    const std::uint32_t b = classifyModules(y[1] + y[2]);
    if (a == 0 || b == 0) return std::nullopt;
    const std::optional<std::uint32_t> row = edgeTableRow(a, b);
    if (!row) return std::nullopt;
    // digitWidth is not zero here: a zero width would have classified nothing.
    const double barModules = static_cast<double>(ean::kDigitModules * (y[1] + y[3])) /
                              static_cast<double>(digitWidth);
    return DigitReading{digitOfRow(*row, barModules), *row >= kDigitsPerSet};
}

void UpcaDecoder::setBoundsFromDigit(const Element* window, std::uint32_t index,
                                     ReadDirection direction) {
    const DigitWidths widths = spaceFirstWidths(window, index, direction);
    setModuleBounds(widths[0] + widths[1] + widths[2] + widths[3]);
}

bool UpcaDecoder::pairIsGuardWidth(const Element* window, std::uint32_t first,
                                   std::uint32_t second) const {
    const std::uint64_t sum = std::uint64_t{window[first].width} + window[second].width;
    return classifyModules(sum) == kGuardPairModules;
}

std::uint32_t UpcaDecoder::readingPosition(std::uint32_t position, ReadDirection direction) const {
    return direction == ReadDirection::Forward ? position : elementCount_ - 1 - position;
}

bool UpcaDecoder::showCheckDigit() const {
    return options == nullptr || options->showCheckDigit != 0;
}

std::uint8_t UpcaDecoder::digitCharacter(std::uint8_t digit) {
    return static_cast<std::uint8_t>('0' + digit);
}

// List position, read forward, of the first element of digit `index`; the
// right half lies beyond the middle guard.
std::uint32_t UpcaDecoder::digitStart(std::uint32_t index) const {
    const std::uint32_t start = kGuardElements + index * kDigitElements;
    return index < halfDigits_ ? start : start + kMiddleGuardElements;
}

// The digit's widths, 64 bits wide so that sums of huge widths cannot wrap,
// ordered space first: a left-half digit in reading order, a right-half digit
// (bar first) mirrored.
UpcaDecoder::DigitWidths UpcaDecoder::spaceFirstWidths(const Element* window, std::uint32_t index,
                                                      ReadDirection direction) const {
    const std::uint32_t start = digitStart(index);
    DigitWidths widths{};
    for (std::uint32_t j = 0; j < kElementsPerDigit; ++j) {
        widths[j] = window[readingPosition(start + j, direction)].width;
    }
    if (index >= halfDigits_) std::reverse(widths.begin(), widths.end());
    return widths;
}

// Borders at k + 0.5 modules for k = 1 to 5; a digit is 7 modules wide.
void UpcaDecoder::setModuleBounds(std::uint64_t digitWidth) {
    for (std::uint32_t n = 0; n < kModuleBoundCount; ++n) {
        const double modules = static_cast<double>(n + 1) + kHalfModule;
        moduleBounds_[n] = modules * static_cast<double>(digitWidth) * kModuleShare;
    }
}

// The whole number of modules k (2 to 5) whose half-module neighbourhood
// holds the sum; 0 when it holds none. A sum on a border counts as the wider.
std::uint32_t UpcaDecoder::classifyModules(std::uint64_t sum) const {
    const double value = static_cast<double>(sum);
    for (std::uint32_t k = kFewestModules; k <= kMostModules; ++k) {
        if (moduleBounds_[k - 2] <= value && value < moduleBounds_[k - 1]) return k;
    }
    return 0;
}

bool UpcaDecoder::checkStartGuard(const Element* window) {
    setBoundsFromDigit(window, 0, ReadDirection::Forward);
    return pairIsGuardWidth(window, 1, 2);
}

bool UpcaDecoder::checkEndGuard(const Element* window) {
    setBoundsFromDigit(window, 2 * halfDigits_ - 1, ReadDirection::Forward);
    return pairIsGuardWidth(window, elementCount_ - 3, elementCount_ - 2);
}

// Each side of the middle guard is measured against its own neighbour digit.
bool UpcaDecoder::checkMiddleGuard(const Element* window) {
    const std::uint32_t m = digitStart(halfDigits_ - 1) + kDigitElements;
    setBoundsFromDigit(window, halfDigits_ - 1, ReadDirection::Forward);
    for (std::uint32_t p = m; p < m + 3; ++p) {
        if (!pairIsGuardWidth(window, p, p + 1)) return false;
    }
    setBoundsFromDigit(window, halfDigits_, ReadDirection::Forward);
    for (std::uint32_t p = m + 1; p < m + 4; ++p) {
        if (!pairIsGuardWidth(window, p, p + 1)) return false;
    }
    return true;
}

bool UpcaDecoder::marginsFit(const ElementList&, std::uint32_t) const { return true; }

// The start guard's inner pair against the first digit, the end guard's
// against the last, and the middle guard's pairs against the digits on
// either side, as checkStartGuard, checkEndGuard and checkMiddleGuard measure them.
inline bool UpcaDecoder::fullGuardsMayFit(std::uint32_t start) const {
    if (!mayBeGuardPair(start + 1, start + kGuardElements) ||
        !mayBeGuardPair(start + elementCount_ - 3, start + elementCount_ - kGuardElements - kDigitElements)) {
        return false;
    }
    const std::uint32_t leftDigit = start + digitStart(halfDigits_ - 1);
    const std::uint32_t middle = leftDigit + kDigitElements;
    const std::uint32_t rightDigit = middle + kMiddleGuardElements;
    for (std::uint32_t p = middle; p < middle + 3; ++p) {
        if (!mayBeGuardPair(p, leftDigit)) return false;
    }
    for (std::uint32_t p = middle + 1; p < middle + 4; ++p) {
        if (!mayBeGuardPair(p, rightDigit)) return false;
    }
    return true;
}

bool UpcaDecoder::guardsMayFit(std::uint32_t start) const { return fullGuardsMayFit(start); }

std::uint32_t UpcaDecoder::nextFittingStart(std::uint32_t start, std::uint32_t finalStart) const {
    while (start <= finalStart && !fullGuardsMayFit(start)) start += 2;
    return start;
}

std::uint32_t Ean13Decoder::symbology() const { return SYM_EAN13; }

int Ean13Decoder::decodeLeftHalf(const Element* window, ReadDirection direction) {
    // A placeholder: the leading digit is known only once all six parities are.
    data.pushUnchecked(digitCharacter(0));
    ParityPattern parities = 0;
    for (std::uint32_t i = 0; i < halfDigits_; ++i) {
        const std::optional<DigitReading> reading = measureDigit(window, i, direction);
        if (!reading) return DECODE_BAD_SHAPE;
        parities = withNextParity(parities, reading->evenParity);
        data.pushUnchecked(digitCharacter(reading->digit));
    }
    // A reversed symbol shows six even digits here, a pattern no row holds.
    const std::optional<std::uint8_t> leadingDigit = findParityRow(kLeadingDigitParities, parities);
    if (!leadingDigit) return DECODE_REVERSED;
    data[0] = digitCharacter(*leadingDigit);
    return DECODE_OK;
}

bool Ean13Decoder::checkDigitValid() const {
    return mod10Valid(data.bytes(), data.length(), Mod10Weighting::ThreeOnOdd);
}

Ean8Decoder::Ean8Decoder() : UpcaDecoder(ean::kEan8HalfDigits, ean::kEan8Bars, ean::kEan8Elements) {}

std::uint32_t Ean8Decoder::symbology() const { return SYM_EAN8; }

}  // namespace vantry
