#include "engine/symbologies/databar_limited.h"

#include <array>

#include "engine/symbologies/databar_character.h"
#include "engine/symbologies/databar_limited_table.h"
#include "engine/symbologies/line_share.h"

namespace vantry {
namespace {

// From the left guard bar: left character, check character, right
// character, then a space and a bar of one module each.
constexpr std::uint32_t kLeftOffset = 1;
constexpr std::uint32_t kCheckOffset = kLeftOffset + kLimitedCharacterElements;
constexpr std::uint32_t kRightOffset = kCheckOffset + kLimitedCharacterElements;
constexpr std::uint32_t kEndSpaceOffset = kRightOffset + kLimitedCharacterElements;
constexpr std::uint32_t kEndBarOffset = kEndSpaceOffset + 1;
constexpr std::uint32_t kSymbolElements = kEndBarOffset + 1;
constexpr std::uint32_t kCharacterModules = 2 * kLimitedCharacterModules + kLimitedCheckModules;
// The light margin asked for before the symbol and after it, in modules.
constexpr std::uint64_t kMarginBefore = 1;
constexpr std::uint64_t kMarginAfter = 5;
constexpr std::uint32_t kGtinDigits = 13;

// a pixels of `am` modules and b pixels of `bm` have module widths within an eighth.
constexpr bool similarModules(std::uint64_t a, std::uint32_t am, std::uint64_t b, std::uint32_t bm) {
    const std::uint64_t x = 8 * a * bm;
    const std::uint64_t y = 8 * b * am;
    const std::uint64_t slack = b * am;
    return x + slack >= y && x <= y + slack;
}

bool readCharacter(const std::array<std::uint32_t, kLimitedCharacterElements>& pixels, std::uint32_t weightRow,
                   std::uint32_t& value, std::uint32_t& check) {
    DataBarWidths widths{};
    if (!measureCharacter(pixels.data(), kLimitedCharacterElements, kLimitedCharacterModules, NarrowIn::Even,
                          widths)) {
        return false;
    }
    std::array<std::uint8_t, 7> odd{};
    std::array<std::uint8_t, 7> even{};
    const std::uint32_t oddModules = splitOddEven(widths, odd, even);
    for (const LimitedGroup& group : kLimitedGroups) {
        if (group.oddModules != oddModules) continue;
        const std::uint32_t evenWidest = kLimitedWidestSum - group.oddWidest;
        for (std::uint32_t j = 0; j < 7; ++j) {
            if (odd[j] > group.oddWidest || even[j] > evenWidest) return false;
        }
        const std::uint32_t vOdd = patternValue(odd.data(), 7, group.oddWidest, false);
        const std::uint32_t vEven = patternValue(even.data(), 7, evenWidest, true);
        if (vOdd >= group.oddCount || vEven >= group.evenCount) return false;
        value = vOdd * group.evenCount + vEven + group.first;
        check = 0;
        for (std::uint32_t j = 0; j < kLimitedCharacterElements; ++j) check += widths[j] * kLimitedWeights[weightRow][j];
        return true;
    }
    return false;
}

// The check value whose pattern the pixels show, or kLimitedCheckModulus.
std::uint32_t readCheckCharacter(const std::array<std::uint32_t, kLimitedCharacterElements>& pixels) {
    DataBarWidths widths{};
    if (!measureCharacter(pixels.data(), kLimitedCharacterElements, kLimitedCheckModules, NarrowIn::Even, widths)) {
        return kLimitedCheckModulus;
    }
    std::uint64_t pattern = 0;
    for (std::uint32_t j = 0; j < kLimitedCharacterElements; ++j) pattern = pattern * 10 + widths[j];
    for (std::uint32_t v = 0; v < kLimitedCheckModulus; ++v) {
        if (kLimitedCheckPatterns[v] == pattern) return v;
    }
    return kLimitedCheckModulus;
}

// Pixels of the view's elements [from, from + n), from the line's running sums.
std::uint64_t span(const LineView& view, const PodList<std::uint64_t>& sums, std::uint32_t from, std::uint32_t n) {
    if (!view.reversed) return sums[from + n] - sums[from];
    const std::uint32_t end = view.count() - from;
    return sums[end] - sums[end - n];
}

}  // namespace

int DataBarLimitedDecoder::locate(const ElementList& line, std::int32_t& first, std::int32_t& last) {
    data.clear();
    if (line.count() < kSymbolElements + 1) return DECODE_NOT_FOUND;
    LineShare* share = shareOf(line);
    if (share == nullptr) sumWidths(line, ownSums_);
    const PodList<std::uint64_t>& sums = share != nullptr ? share->sums() : ownSums_;
    const PodList<std::uint32_t>& candidates = candidatesOf(line).ends;
    const std::uint32_t n = line.count();
    return searchBothWays(line, [&](const LineView& view) {
        const auto readEndingAt = [&](std::uint32_t closingBar) {
            if (closingBar < kEndBarOffset + 1 || view.light(closingBar)) return false;
            const std::uint32_t g = closingBar - kEndBarOffset;
            if (!readAt(view, sums, g)) return false;
            const std::uint32_t a = view.position(g);
            const std::uint32_t b = view.position(closingBar);
            first = static_cast<std::int32_t>(std::min(a, b));
            last = static_cast<std::int32_t>(std::max(a, b));
            return true;
        };
        // Listed ends: the closing bar at i + 3 along the line, at i + 1 against it.
        const std::uint32_t end = view.reversed ? kLimitedEndAgainst : kLimitedEndAlong;
        for (std::uint32_t k = 0; k < candidates.count(); ++k) {
            const std::uint32_t entry = candidates[k];
            if ((entry & end) == 0) continue;
            const std::uint32_t i = entry >> kCandidateMarkBits;
            if (readEndingAt(view.reversed ? n - 2 - i : i + 3)) return true;
        }
        // A symbol whose margin the image border cut off.
        return readEndingAt(n - 2) || readEndingAt(n - 1);
    });
}


// The symbol whose left guard bar is the view's element g.
bool DataBarLimitedDecoder::readAt(const LineView& view, const PodList<std::uint64_t>& sums, std::uint32_t g) {
    // Cheap tests first: the margin after the closing space and bar (a
    // module each) five modules wide unless the line ends there, the guards
    // a module of the check character wide, the three characters' widths in
    // the ratio of their modules, the margins wide enough.
    const std::uint32_t after = g + kSymbolElements;
    const std::uint64_t closingSpace = view.width(g + kEndSpaceOffset);
    const std::uint64_t closingBar = view.width(g + kEndBarOffset);
    constexpr std::uint64_t kMarginToClosingHalves = 4;  // 5 modules to 2, with room for blur
    if (after + 1 < view.count() &&
        2 * std::uint64_t{view.width(after)} < kMarginToClosingHalves * (closingSpace + closingBar)) {
        return false;
    }
    // The closing space and bar and the left guard bar, a module each, alike.
    const std::uint64_t openingBar = view.width(g);
    if (closingSpace > 3 * closingBar || closingBar > 3 * closingSpace || openingBar > 3 * closingBar ||
        closingBar > 3 * openingBar) {
        return false;
    }
    const std::uint64_t check = span(view, sums, g + kCheckOffset, kLimitedCharacterElements);
    for (const std::uint32_t guard : {g, g + kEndSpaceOffset, g + kEndBarOffset}) {
        if (!guardWidth(view.width(guard), check, kLimitedCheckModules)) return false;
    }
    const std::uint64_t left = span(view, sums, g + kLeftOffset, kLimitedCharacterElements);
    const std::uint64_t right = span(view, sums, g + kRightOffset, kLimitedCharacterElements);
    if (!similarModules(left, kLimitedCharacterModules, check, kLimitedCheckModules) ||
        !similarModules(right, kLimitedCharacterModules, check, kLimitedCheckModules)) {
        return false;
    }
    const std::uint64_t total = left + check + right;  // kCharacterModules modules
    for (const std::uint32_t guard : {g, g + kEndSpaceOffset, g + kEndBarOffset}) {
        if (!guardWidth(view.width(guard), total, kCharacterModules)) return false;
    }
    // The line's first and last elements are cut off by the image border
    // and may be wider than they look.
    const auto margin = [&](std::uint32_t i, std::uint64_t modules) {
        const bool atBorder = i == 0 || i + 1 >= view.count();
        return atBorder || std::uint64_t{view.width(i)} * kCharacterModules >= modules * total;
    };
    if (!margin(g - 1, kMarginBefore) || !margin(after, kMarginAfter)) return false;

    std::array<std::uint32_t, kLimitedCharacterElements> pixels{};
    view.widths(g + kCheckOffset, kLimitedCharacterElements, false, pixels.data());
    const std::uint32_t checkValue = readCheckCharacter(pixels);
    if (checkValue == kLimitedCheckModulus) return false;
    std::uint32_t leftValue = 0, leftCheck = 0, rightValue = 0, rightCheck = 0;
    view.widths(g + kLeftOffset, kLimitedCharacterElements, false, pixels.data());
    if (!readCharacter(pixels, 0, leftValue, leftCheck)) return false;
    view.widths(g + kRightOffset, kLimitedCharacterElements, false, pixels.data());
    if (!readCharacter(pixels, 1, rightValue, rightCheck)) return false;
    if ((leftCheck + rightCheck) % kLimitedCheckModulus != checkValue) return false;

    std::uint64_t value = std::uint64_t{leftValue} * kLimitedValues + rightValue;
    if (value >= kLimitedLinkageOffset) value -= kLimitedLinkageOffset;
    if (value > kLimitedMostValue) return false;
    std::array<std::uint8_t, kGtinDigits> digits{};
    for (std::uint32_t i = kGtinDigits; i > 0; --i) {
        digits[i - 1] = static_cast<std::uint8_t>('0' + value % 10);
        value /= 10;
    }
    data.reserve(2 + kGtinDigits + 1);
    data.clear();
    data.append("01", 2);
    data.append(digits.data(), kGtinDigits);
    data.push(gtinCheckDigit(digits.data()));
    formText(false);
    return true;
}

}  // namespace vantry
