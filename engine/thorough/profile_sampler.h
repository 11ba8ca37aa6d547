// Sampling a grey profile along a line at sub-pixel steps. Each sample is the
// bilinear interpolation of the image, averaged over a few points spread
// along the bars: averaging along the bars lowers noise without blurring the
// edges that cross the line.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/thorough/geometry.h"
#include "engine/types.h"

namespace vantry {

struct ProfileLine {
    Vec2 start;       // the first sample
    Vec2 step;        // from one sample to the next
    Vec2 spread;      // from one averaged point to the next, along the bars
    std::uint32_t count = 0;
    std::uint32_t halfThickness = 0;  // points on each side of the line averaged in
};

// Fills profile with line.count samples. Points outside the image take the
// value of the nearest pixel inside it.
void sampleProfile(const GreyImage& image, const ProfileLine& line, std::vector<float>& profile);

// The parameter range [low, high] of the points origin + t * direction that
// lie inside the image, clipped to [-limit, limit]; false when none does.
bool clipToImage(const GreyImage& image, Vec2 origin, Vec2 direction, double limit, double& low, double& high);

}  // namespace vantry
