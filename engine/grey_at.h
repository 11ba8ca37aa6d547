// The grey of an image between pixel centres.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/types.h"

namespace vantry {

// Bilinear interpolation at (x, y), clamped to the image.
inline float greyAt(const GreyImage& image, double x, double y) {
    const double maxX = static_cast<double>(image.width - 1);
    const double maxY = static_cast<double>(image.height - 1);
    // Clamping comes before the casts below, since converting a negative double to an unsigned
    // integer is undefined.
    x = std::clamp(x, 0.0, maxX);
    y = std::clamp(y, 0.0, maxY);
    auto x0 = static_cast<std::uint32_t>(x);
    auto y0 = static_cast<std::uint32_t>(y);
    // On the last column the cell moves one left, so x0 + 1 stays inside: with width 5 and x =
    // 4.0, x0 becomes 3 and fx 1.0, which yields column 4 exactly.
    if (x0 + 1 >= image.width) x0 = image.width >= 2 ? image.width - 2 : 0;
    if (y0 + 1 >= image.height) y0 = image.height >= 2 ? image.height - 2 : 0;
    const double fx = image.width >= 2 ? x - x0 : 0.0;
    const double fy = image.height >= 2 ? y - y0 : 0.0;
    const std::uint32_t x1 = image.width >= 2 ? x0 + 1 : x0;
    // With a single row, a stride of 0 makes bottom read the same pixels as top.
    const std::uint32_t stride = image.height >= 2 ? image.width : 0;
    const std::uint8_t* p = image.pixels + static_cast<std::size_t>(y0) * image.width;
    const double top = p[x0] + fx * (p[x1] - p[x0]);
    const double bottom = p[stride + x0] + fx * (p[stride + x1] - p[stride + x0]);
    return static_cast<float>(top + fy * (bottom - top));
}

}  // namespace vantry
