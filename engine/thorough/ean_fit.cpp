/*
 * Turns the span of a reading into the place of each digit by its symbology's layout, then
 * averages how far the digits' element sums stray from whole modules. Each digit sets its own
 * module width, so a width that changes slowly along the line costs little.
 */
#include "engine/thorough/ean_fit.h"

#include <cmath>

#include "engine/symbologies/ean_upc_layout.h"

namespace vantry {
namespace {

using ean::kDigitElements;
using ean::kGuardElements;
using ean::kMiddleGuardElements;
using ean::kUpceEndGuardElements;
constexpr double kDigitModules = ean::kDigitModules;

struct Layout {
    std::uint32_t symbology;
    std::uint32_t digitsPerHalf;  // 0: no middle guard (UPC-E: six digits, then its end guard)
    std::uint32_t digits;
    std::uint32_t elements;
};

// Looked up by exact symbology, so UPC-A has its own row; EAN-13 counts twelve digits, as its
// first is carried by parity alone.
constexpr Layout kLayouts[] = {
    {SYM_EAN13, ean::kEan13HalfDigits, 2 * ean::kEan13HalfDigits, ean::kEan13Elements},
    {SYM_UPCA, ean::kEan13HalfDigits, 2 * ean::kEan13HalfDigits, ean::kEan13Elements},
    {SYM_EAN8, ean::kEan8HalfDigits, 2 * ean::kEan8HalfDigits, ean::kEan8Elements},
    {SYM_UPCE, 0, ean::kUpceDigits, ean::kUpceElements},
};

double digitMisfit(const ElementList& elements, std::uint32_t at) {
    std::uint32_t sum = 0;
    for (std::uint32_t k = 0; k < kDigitElements; ++k) sum += elements[at + k].width;
    // Worse than any measured digit, whose mean distance is at most 0.5, and avoids dividing by
    // zero.
    if (sum == 0) return 1.0;
    const double module = sum / kDigitModules;
    double misfit = 0.0;
    // Widths 3, 3, 4, 4 make a module of 2 and spans of 3, 3.5 and 4: misfit 0.5 / 3.
    for (std::uint32_t k = 0; k + 1 < kDigitElements; ++k) {
        const double span = (elements[at + k].width + elements[at + k + 1].width) / module;
        misfit += std::fabs(span - std::round(span));
    }
    return misfit / (kDigitElements - 1);
}

}  // namespace

double eanModuleMisfit(const ElementList& elements, std::int32_t first, std::int32_t last, std::uint32_t symbology,
                       bool forward) {
    for (const Layout& layout : kLayouts) {
        if (layout.symbology != symbology) continue;
        if (first < 0 || static_cast<std::uint32_t>(last - first + 1) != layout.elements) return -1.0;
        // A UPC-E read backwards starts with its six-element end guard.
        const std::uint32_t lead = layout.symbology == SYM_UPCE && !forward ? kUpceEndGuardElements : kGuardElements;
        // Backed up by one guard, which the loop adds again: a backward UPC-E has its first digit
        // at first + 6.
        const auto start = static_cast<std::uint32_t>(first) + lead - kGuardElements;
        double total = 0.0;
        for (std::uint32_t d = 0; d < layout.digits; ++d) {
            std::uint32_t at = start + kGuardElements + d * kDigitElements;
            // In EAN-13, digit 6 starts at 3 + 24 + 5 = 32 elements from the first bar.
            if (layout.digitsPerHalf != 0 && d >= layout.digitsPerHalf) at += kMiddleGuardElements;
            total += digitMisfit(elements, at);
        }
        return total / layout.digits;
    }
    return -1.0;
}

}  // namespace vantry
