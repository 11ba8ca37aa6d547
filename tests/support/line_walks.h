// The tests' reference walkers: one scan line walked step by step into a
// SampleList, and a sampled line decoded through the dispatcher. The engine
// itself walks whole directions into LineSamples; these give the same samples
// and results by the plainest route, for tests to compare against.
#pragma once

#include <cstdint>

#include "engine/dispatch.h"
#include "engine/scan_line.h"
#include "engine/types.h"

namespace vantry::test {

// Fills samples with scan line k of direction angle (degrees, 0..180): at
// perpendicular distance k * spacing + offset from the image centre, placed
// as the sweep places it and walked step by step, every row computed as the
// walk meets it.
void sampleLine(const GreyImage& image, float angle, std::int32_t k, std::int32_t spacing, std::int32_t offset,
                SampleList& samples, LinePlacement& placement);

// Extracts the line's elements and decodes one symbol among them; first and
// last receive the positions of its first and last bar in elements.
bool decodeSampledLine(Dispatcher& dispatcher, const SampleList& samples, std::int32_t threshold,
                       BarcodeResult& result, ElementList& elements, std::int32_t& first, std::int32_t& last);

}  // namespace vantry::test
