// Cutting a scan line's grey profile into alternating light and dark elements.
#pragma once

#include <cstdint>

#include "engine/types.h"

namespace vantry {

// The fewest elements worth offering to a decoder.
constexpr std::uint32_t kMinLineElements = 9;

// Fills elements from the samples: element 0 is light, bars stand at odd
// positions. An edge is the sample with the steepest central difference
// within a stretch of samples whose difference reaches threshold in one sense.
// Returns true when at least kMinLineElements elements result.
bool extractElements(const SampleList& samples, std::int32_t threshold, ElementList& elements);

class LineSamples;
// The same for a scan line whose greys lie in one row of bytes.
bool extractElements(const LineSamples& samples, std::int32_t threshold, ElementList& elements);

}  // namespace vantry
