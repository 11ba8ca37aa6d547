#include "engine/scan_line.h"

#include <cmath>
#include <cstdlib>

namespace vantry {
namespace {

constexpr double kPi = 3.1415926535;
constexpr double kOneOver180 = 0.005555555555555556;

bool inside(const GreyImage& image, std::int32_t x, std::int32_t y) {
    return x >= 0 && y >= 0 && static_cast<std::uint32_t>(x) < image.width &&
           static_cast<std::uint32_t>(y) < image.height;
}

void pushPixel(const GreyImage& image, std::int32_t x, std::int32_t y, SampleList& samples) {
    samples.push(Sample{image.at(x, y), x, y});
}

// Appends the rows strictly between the previous walk point and the next one:
// the upper half in the previous column, the lower half in the new column, so
// a steep line becomes a staircase changing column halfway.
void fillGap(const GreyImage& image, Point previous, Point next, SampleList& samples) {
    const std::int32_t gap = next.y - previous.y - 1;
    if (gap < 1) return;
    const std::int32_t upper = (gap + 1) / 2;
    std::int32_t y = previous.y + 1;
    for (std::int32_t i = 0; i < upper; ++i, ++y) {
        if (inside(image, previous.x, y)) pushPixel(image, previous.x, y, samples);
    }
    for (std::int32_t i = upper; i < gap; ++i, ++y) {
        if (inside(image, next.x, y)) pushPixel(image, next.x, y, samples);
    }
}

// Appends a walk point, preceded by the gap rows from the previous point.
void walkTo(const GreyImage& image, Point& previous, bool& first, Point next, SampleList& samples) {
    if (!first) fillGap(image, previous, next, samples);
    first = false;
    if (inside(image, next.x, next.y)) pushPixel(image, next.x, next.y, samples);
    previous = next;
}

void sampleRow(const GreyImage& image, std::int32_t y, std::int32_t fromX, std::int32_t toX,
               SampleList& samples) {
    for (std::int32_t x = fromX; x <= toX; ++x) pushPixel(image, x, y, samples);
}

void sampleColumn(const GreyImage& image, std::int32_t x, std::int32_t fromY, std::int32_t toY,
                  SampleList& samples) {
    for (std::int32_t y = fromY; y <= toY; ++y) pushPixel(image, x, y, samples);
}

}  // namespace

void sampleLine(const GreyImage& image, float angle, std::int32_t k, std::int32_t spacing,
                std::int32_t offset, SampleList& samples, LinePlacement& placement) {
    samples.clear();
    placement.angle = angle;
    placement.index = k;
    placement.spacing = spacing;
    if (angle < 0.0f || angle > 180.0f) return;

    const auto width = static_cast<std::int32_t>(image.width);
    const auto height = static_cast<std::int32_t>(image.height);
    const std::int32_t halfW = width / 2;
    const std::int32_t halfH = height / 2;
    const std::int32_t distance = k * spacing + offset;

    if (angle == 0.0f || angle == 180.0f) {
        // Positive k lies above the centre, a positive offset below the line.
        const std::int32_t y = halfH - k * spacing + offset;
        if (y < 0 || y >= height) return;
        sampleRow(image, y, 0, width - 1, samples);
        return;
    }
    if (angle == 90.0f) {
        const std::int32_t x = halfW + distance;
        if (x < 0 || x >= width) return;
        sampleColumn(image, x, 0, height - 1, samples);
        return;
    }

    const double radians = static_cast<double>(angle) * kPi * kOneOver180;
    const auto t = static_cast<float>(std::tan(radians));
    const std::int32_t m = halfW + truncToInt(distance / std::sin(radians));
    std::int32_t x0 = m - truncToInt(static_cast<float>(halfH) / t);
    std::int32_t y0 = halfH - truncToInt(static_cast<float>(m) * t);
    if (x0 < 0) x0 = 0;
    if (x0 >= width) x0 = width - 1;
    if (y0 < 0) y0 = 0;
    placement.tangent = t;
    placement.crossing = m;
    placement.x0 = x0;
    placement.y0 = y0;

    Point previous;
    bool first = true;
    if (t > 0.0f) {
        // Right and down.
        for (std::int32_t i = 0;; ++i) {
            const std::int32_t x = x0 + i;
            const std::int32_t y = y0 + truncToInt(static_cast<float>(i) * t);
            if (x >= width || y >= height) break;
            walkTo(image, previous, first, Point{x, y}, samples);
        }
    } else {
        // Left and down.
        const auto halfHF = static_cast<float>(halfH);
        for (std::int32_t i = 0;; ++i) {
            const std::int32_t x = x0 - i;
            if (x < 0) break;
            const std::int32_t y = truncToInt(static_cast<float>(x - m) * t + halfHF);
            if (y < 0 || y >= height) break;
            walkTo(image, previous, first, Point{x, y}, samples);
        }
    }
}

void sampleSegment(const GreyImage& image, Point a, Point b, SampleList& samples) {
    samples.clear();
    if (a == b || !inside(image, a.x, a.y) || !inside(image, b.x, b.y)) return;

    if (a.y == b.y) {
        samples.reserve(static_cast<std::uint32_t>(std::abs(a.x - b.x)) + 2);
        sampleRow(image, a.y, std::min(a.x, b.x), std::max(a.x, b.x), samples);
        return;
    }
    if (a.x == b.x) {
        samples.reserve(static_cast<std::uint32_t>(std::abs(a.y - b.y)) + 2);
        sampleColumn(image, a.x, std::min(a.y, b.y), std::max(a.y, b.y), samples);
        return;
    }

    samples.reserve(static_cast<std::uint32_t>(std::abs(a.x - b.x) + std::abs(a.y - b.y)) + 2);
    const Point start = a.y < b.y ? a : b;
    const Point end = a.y < b.y ? b : a;
    const auto slope = static_cast<float>(static_cast<double>(end.y - start.y) / (end.x - start.x));
    const auto intercept = static_cast<float>(start.y - start.x * static_cast<double>(slope));

    Point previous = start;
    bool first = false;  // the first point's gap is measured from the start
    if (slope > 0.0f) {
        for (std::int32_t x = start.x; x <= end.x; ++x) {
            const std::int32_t y = truncToInt(intercept + slope * static_cast<float>(x));
            walkTo(image, previous, first, Point{x, y}, samples);
        }
    } else {
        for (std::int32_t x = start.x; x >= end.x; --x) {
            const std::int32_t y = roundCoord(intercept + slope * static_cast<float>(x));
            walkTo(image, previous, first, Point{x, y}, samples);
        }
    }
}

}  // namespace vantry
