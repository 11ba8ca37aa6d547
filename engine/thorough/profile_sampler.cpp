#include "engine/thorough/profile_sampler.h"

#include <algorithm>
#include <cmath>

#include "engine/grey_at.h"

namespace vantry {

void sampleProfile(const GreyImage& image, const ProfileLine& line, std::vector<float>& profile) {
    profile.resize(line.count);
    const auto half = static_cast<std::int32_t>(line.halfThickness);
    const float weight = 1.0f / static_cast<float>(2 * half + 1);
    // Points in [0, width - 1) x [0, height - 1) have a pixel right of and
    // below them: interpolate's clamps change nothing there, and the same
    // arithmetic is done inline.
    const double maxX = static_cast<double>(image.width) - 1.0;
    const double maxY = static_cast<double>(image.height) - 1.0;
    const std::uint8_t* pixels = image.pixels;
    const std::size_t stride = image.width;
    const auto pointAt = [&](std::uint32_t i, std::int32_t j) {
        const Vec2 centre = line.start + line.step * static_cast<double>(i);
        return centre + line.spread * static_cast<double>(j);
    };
    const auto inside = [&](Vec2 p) { return p.x >= 0.0 && p.x < maxX && p.y >= 0.0 && p.y < maxY; };
    const auto bilinear = [&](Vec2 p) {
        const auto x0 = static_cast<std::uint32_t>(p.x);
        const auto y0 = static_cast<std::uint32_t>(p.y);
        const double fx = p.x - x0;
        const double fy = p.y - y0;
        const std::uint8_t* row = pixels + static_cast<std::size_t>(y0) * stride + x0;
        const double top = row[0] + fx * (row[1] - row[0]);
        const double bottom = row[stride] + fx * (row[stride + 1] - row[stride]);
        return static_cast<float>(top + fy * (bottom - top));
    };
    // Each coordinate of a point is rounded from sums that grow or shrink
    // steadily with i and j, so the points lie within the box of the four
    // corner points computed alike: when those are inside, every point is.
    if (line.count > 0) {
        const std::uint32_t last = line.count - 1;
        if (inside(pointAt(0, -half)) && inside(pointAt(0, half)) && inside(pointAt(last, -half)) &&
            inside(pointAt(last, half))) {
            for (std::uint32_t i = 0; i < line.count; ++i) {
                float sum = 0.0f;
                for (std::int32_t j = -half; j <= half; ++j) sum += bilinear(pointAt(i, j));
                profile[i] = sum * weight;
            }
            return;
        }
    }
    for (std::uint32_t i = 0; i < line.count; ++i) {
        float sum = 0.0f;
        for (std::int32_t j = -half; j <= half; ++j) {
            const Vec2 p = pointAt(i, j);
            sum += inside(p) ? bilinear(p) : greyAt(image, p.x, p.y);
        }
        profile[i] = sum * weight;
    }
}

bool clipToImage(const GreyImage& image, Vec2 origin, Vec2 direction, double limit, double& low, double& high) {
    low = -limit;
    high = limit;
    const double bounds[2][2] = {{0.0, static_cast<double>(image.width) - 1.0},
                                 {0.0, static_cast<double>(image.height) - 1.0}};
    const double start[2] = {origin.x, origin.y};
    const double delta[2] = {direction.x, direction.y};
    for (int axis = 0; axis < 2; ++axis) {
        if (std::fabs(delta[axis]) < 1e-12) {
            if (start[axis] < bounds[axis][0] || start[axis] > bounds[axis][1]) return false;
            continue;
        }
        double a = (bounds[axis][0] - start[axis]) / delta[axis];
        double b = (bounds[axis][1] - start[axis]) / delta[axis];
        if (a > b) std::swap(a, b);
        low = std::max(low, a);
        high = std::min(high, b);
    }
    return low < high;
}

}  // namespace vantry
