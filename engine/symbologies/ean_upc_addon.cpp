// EAN/UPC add-ons: the 2- and 5-digit symbols printed right of an EAN-13,
// UPC-A, EAN-8 or UPC-E symbol (issue numbers of periodicals, book prices).
// They are read on the same line as the symbol, after it in reading direction,
// so that every engine that hands lines to the line search gets them.
#include <array>

#include "engine/symbologies/ean_upc.h"
#include "engine/symbologies/ean_upc_layout.h"
#include "engine/symbologies/ean_upc_tables.h"

namespace vantry {
namespace {

// An add-on: a guard of its own (bar, space, bar of 1, 1 and 2 modules), then
// digits laid out as in the main symbol, space first, with a separator
// (space, bar, a module each) between two digits.
constexpr std::uint32_t kGuardElements = 3;
constexpr std::uint32_t kGuardModules = 4;
using ean::kDigitElements;
using ean::kDigitModules;
constexpr std::uint32_t kSeparatorElements = 2;
constexpr std::uint32_t kSeparatorModules = 2;
constexpr std::uint32_t kMostDigits = 5;
constexpr std::array<std::uint32_t, 2> kDigitCounts = {5, 2};  // the longer first: it begins like the shorter

constexpr std::uint32_t addOnElements(std::uint32_t digits) {
    return kGuardElements + digits * kDigitElements + (digits - 1) * kSeparatorElements;
}
constexpr std::uint32_t addOnModules(std::uint32_t digits) {
    return kGuardModules + digits * kDigitModules + (digits - 1) * kSeparatorModules;
}
static_assert(addOnElements(2) == 13 && addOnElements(5) == 31);
static_assert(addOnModules(2) == 20 && addOnModules(5) == 47);

// The gap before an add-on is 7 to 12 modules, each end widened by half a
// module as every module count is. After the add-on lies its quiet zone of
// 5 modules; a narrower space means more bars follow, as where the first two
// digits of a 5-digit add-on end, and a line that stops at a bar may have
// cut the add-on short there.
constexpr double kFewestGapModules = 6.5;
constexpr double kMostGapModules = 12.5;
constexpr double kFewestTrailingModules = 3.0;
constexpr double kHalfModule = 0.5;
constexpr std::uint32_t kGuardOuterPairModules = 2;  // first bar and space
constexpr std::uint32_t kGuardInnerPairModules = 3;  // space and wide bar
constexpr std::uint32_t kTwoDigitPatterns = 4;
constexpr std::uint32_t kFiveDigitOddWeight = 3;
constexpr std::uint32_t kFiveDigitEvenWeight = 9;
constexpr std::uint32_t kDecimal = 10;

// The elements beside a symbol in reading order: position 0 is the gap, 1 the
// add-on's first bar. Read backward, they lie before the symbol in the list.
class BesideSymbol {
public:
    BesideSymbol(const ElementList& line, std::uint32_t gap, ReadDirection direction)
        : line_(line), gap_(gap), forward_(direction == ReadDirection::Forward) {}

    std::uint32_t available() const { return forward_ ? line_.count() - gap_ : gap_ + 1; }
    std::uint64_t width(std::uint32_t position) const {
        return line_[forward_ ? gap_ + position : gap_ - position].width;
    }
    std::uint64_t sum(std::uint32_t from, std::uint32_t count) const {
        std::uint64_t total = 0;
        for (std::uint32_t p = from; p < from + count; ++p) total += width(p);
        return total;
    }

private:
    const ElementList& line_;
    std::uint32_t gap_;
    bool forward_;
};

// True when `width` is `modules` modules of a digit `digitWidth` wide, to
// within half a module: the same borders the digits are measured by.
bool measuresModules(std::uint64_t width, std::uint64_t digitWidth, std::uint32_t modules) {
    const double measured = static_cast<double>(width) * kDigitModules / static_cast<double>(digitWidth);
    return measured >= modules - kHalfModule && measured < modules + kHalfModule;
}

std::uint32_t digitPosition(std::uint32_t index) {
    return 1 + kGuardElements + index * (kDigitElements + kSeparatorElements);
}

using AddOnDigits = std::array<std::uint8_t, kMostDigits>;

bool parityFits(const AddOnDigits& digits, std::uint32_t count, ParityPattern parities) {
    if (count == 2) return parities == (kDecimal * digits[0] + digits[1]) % kTwoDigitPatterns;
    const std::uint32_t odd = digits[0] + digits[2] + digits[4];
    const std::uint32_t even = digits[1] + digits[3];
    const std::uint32_t check = (kFiveDigitOddWeight * odd + kFiveDigitEvenWeight * even) % kDecimal;
    return parities == kAddOn5Parities[check];
}

// The add-on of `count` digits beside the symbol, checked from its gap to its
// quiet zone: guard, digits, separators and the parities that carry its check.
// measureDigit(p) reads the digit whose first element is at position p.
template <typename MeasureDigit>
bool readAddOn(const BesideSymbol& beside, std::uint32_t count, AddOnDigits& digits, MeasureDigit measureDigit) {
    const std::uint32_t elements = addOnElements(count);
    // The gap, the add-on and the light element after it.
    if (beside.available() < elements + 2) return false;
    const std::uint64_t addOnWidth = beside.sum(1, elements);
    if (addOnWidth == 0) return false;
    const double module = static_cast<double>(addOnWidth) / addOnModules(count);
    const double gapModules = static_cast<double>(beside.width(0)) / module;
    if (gapModules < kFewestGapModules || gapModules >= kMostGapModules) return false;
    if (static_cast<double>(beside.width(elements + 1)) / module < kFewestTrailingModules) return false;

    ParityPattern parities = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t p = digitPosition(i);
        const auto reading = measureDigit(p);
        if (!reading) return false;
        const std::uint64_t digitWidth = beside.sum(p, kDigitElements);
        if (i == 0 && !(measuresModules(beside.sum(1, 2), digitWidth, kGuardOuterPairModules) &&
                        measuresModules(beside.sum(2, 2), digitWidth, kGuardInnerPairModules))) {
            return false;
        }
        if (i + 1 < count && !measuresModules(beside.sum(p + kDigitElements, kSeparatorElements), digitWidth,
                                              kSeparatorModules)) {
            return false;
        }
        digits[i] = reading->digit;
        parities = withNextParity(parities, reading->evenParity);
    }
    return parityFits(digits, count, parities);
}

}  // namespace

bool UpcaDecoder::addOnsWanted() const { return options != nullptr && options->readAddOns != 0; }

void UpcaDecoder::appendAddOn(const ElementList& line, std::uint32_t start) {
    const ReadDirection direction = forward != 0 ? ReadDirection::Forward : ReadDirection::Backward;
    const std::uint32_t gap = direction == ReadDirection::Forward ? start + elementCount_ : start - 1;
    const BesideSymbol beside(line, gap, direction);
    const auto measureDigitAt = [this, &beside](std::uint32_t p) {
        return measureWidths({beside.width(p), beside.width(p + 1), beside.width(p + 2), beside.width(p + 3)});
    };
    for (const std::uint32_t count : kDigitCounts) {
        AddOnDigits digits{};
        if (!readAddOn(beside, count, digits, measureDigitAt)) continue;
        data.push(kAddOnSeparator);
        text.push(kAddOnSeparator);
        for (std::uint32_t i = 0; i < count; ++i) {
            data.push(digitCharacter(digits[i]));
            text.push(digitCharacter(digits[i]));
        }
        return;
    }
}

}  // namespace vantry
