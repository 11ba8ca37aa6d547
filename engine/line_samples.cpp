/*
 * Grows a line's grey and mask buffers together, leaving them alone when they already suffice.
 */
#include "engine/line_samples.h"

#include <cstddef>

namespace vantry {

void LineSamples::reserve(std::uint32_t n) {
    if (capacity_ >= n) return;
    greys_.reset();
    rising_.reset();
    falling_.reset();
    steepness_.reset();
    // Stays zero until every allocation has succeeded, so a throwing new leaves no false capacity.
    capacity_ = count_ = 0;
    constexpr std::uint32_t kMaskBits = 64;
    const std::uint32_t words = n / kMaskBits + 2;
    greys_.reset(new std::uint8_t[n + 2 * kGreyMargin]());
    rising_.reset(new std::uint64_t[words]);
    falling_.reset(new std::uint64_t[words]);
    steepness_.reset(new std::uint8_t[std::size_t{words} * kMaskBits]);
    capacity_ = n;
}

}  // namespace vantry
