// Placing scan lines and walking lines and segments into grey samples. Walks
// produce a connected chain of pixels: every row and column between the ends
// contributes a sample, so steep lines do not skip rows.
#pragma once

#include <cstdint>

#include "engine/types.h"

namespace vantry {

// The geometry of the last line placed. Kept for inspection; nothing in the
// scan depends on it after the walk.
struct LinePlacement {
    float angle = 0.0f;   // degrees
    float tangent = 0.0f; // tan of the angle, single precision
    std::int32_t crossing = 0;  // column where the line crosses the middle row
    std::int32_t x0 = 0;        // column where the line meets row 0
    std::int32_t y0 = 0;        // row where the line meets column 0
    std::int32_t index = 0;
    std::int32_t spacing = 0;
};

// Fills samples with scan line k of direction angle (degrees, 0..180): at
// perpendicular distance k * spacing + offset from the image centre.
void sampleLine(const GreyImage& image, float angle, std::int32_t k, std::int32_t spacing,
                std::int32_t offset, SampleList& samples, LinePlacement& placement);

// Fills samples with the pixels of the segment from a to b, running from the
// upper end to the lower end (left to right for a horizontal segment).
void sampleSegment(const GreyImage& image, Point a, Point b, SampleList& samples);

}  // namespace vantry
