#include "engine/line_crossing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/grey_at.h"

namespace vantry {
namespace {

// Where the light beside an end bar is measured: this many narrow widths
// outside it, or halfway across its quiet zone when that is narrower.
constexpr double kLightProbeNarrows = 2.0;
// Points across the bar, in shares of its width from its middle, of which the
// darkest stands for the bar: a direction a little off still meets the bar.
constexpr double kAcrossBarShare = 0.25;

struct Vec {
    double x = 0.0;
    double y = 0.0;
    Vec operator+(Vec o) const { return {x + o.x, y + o.y}; }
    Vec operator-(Vec o) const { return {x - o.x, y - o.y}; }
    Vec operator*(double k) const { return {x * k, y * k}; }
    double length() const { return std::hypot(x, y); }
};

Vec startOf(const ElementList& elements, std::int32_t i) {
    const Element& e = elements[static_cast<std::uint32_t>(i)];
    return {static_cast<double>(e.x), static_cast<double>(e.y)};
}

// The median distance between successive edges from element first to last:
// more than half the elements of every symbology checked here are narrow.
double narrowWidth(const ElementList& line, std::int32_t first, std::int32_t last, PodList<double>& widths) {
    widths.clear();
    widths.reserve(static_cast<std::uint32_t>(last - first + 1));
    for (std::int32_t i = first; i <= last; ++i) widths.push((startOf(line, i + 1) - startOf(line, i)).length());
    double* begin = widths.items();
    double* middle = begin + widths.count() / 2;
    std::nth_element(begin, middle, begin + widths.count());
    return *middle;
}

// The bars' direction: the mean step from an edge on the line to the same
// edge on the parallel line. Zero when the two lines share their edges.
Vec barDirection(const ElementList& line, std::int32_t first, std::int32_t last, const ElementList& parallel,
                 std::int32_t first2, std::int32_t last2) {
    Vec sum;
    for (std::int32_t k = 0; first + k <= last + 1 && first2 + k <= last2 + 1; ++k) {
        sum = sum + (startOf(parallel, first2 + k) - startOf(line, first + k));
    }
    const double length = sum.length();
    return length > 0.0 ? sum * (1.0 / length) : Vec{};
}

// How far from p, inside the image, the ray along the unit vector d runs.
double reachInside(const GreyImage& image, Vec p, Vec d) {
    const auto along = [](double from, double step, double last) {
        if (step > 0.0) return (last - from) / step;
        if (step < 0.0) return -from / step;
        return std::numeric_limits<double>::infinity();
    };
    const double t = std::min(along(p.x, d.x, image.width - 1.0), along(p.y, d.y, image.height - 1.0));
    return std::max(t, 0.0);
}

// The darkest of the points across the bar around p.
float barGrey(const GreyImage& image, Vec p, Vec acrossBar) {
    float darkest = greyAt(image, p.x, p.y);
    for (const double side : {-kAcrossBarShare, kAcrossBarShare}) {
        const Vec q = p + acrossBar * side;
        darkest = std::min(darkest, greyAt(image, q.x, q.y));
    }
    return darkest;
}

// Whether bar `bar` of the line, with its quiet zone on the side `outward`
// (-1 before it, +1 after it), runs on along `along` on both sides.
bool barContinues(const GreyImage& image, const ElementList& line, std::int32_t bar, double outward, Vec along,
                  double narrow) {
    const Vec start = startOf(line, bar);
    const Vec acrossBar = startOf(line, bar + 1) - start;
    const Vec middle = start + acrossBar * 0.5;
    const double barWidth = acrossBar.length();
    if (barWidth <= 0.0 || line[static_cast<std::uint32_t>(bar)].width == 0) return false;
    const Vec lineStep = acrossBar * (1.0 / barWidth);

    // The quiet zone's width in pixels, from its samples at the bar's pixels per sample.
    const std::int32_t quietZone = bar + static_cast<std::int32_t>(outward);
    const double pixelsPerSample = barWidth / line[static_cast<std::uint32_t>(bar)].width;
    const double quietWidth = line[static_cast<std::uint32_t>(quietZone)].width * pixelsPerSample;
    const Vec light = middle + lineStep * (outward * (barWidth / 2 + std::min(kLightProbeNarrows * narrow, quietWidth / 2)));
    const float lightGrey = greyAt(image, light.x, light.y);
    const float darkGrey = barGrey(image, middle, acrossBar);
    if (lightGrey <= darkGrey) return false;
    const float midGrey = (lightGrey + darkGrey) / 2;

    // A bar that runs off the picture is followed as far as the border.
    const double reach = kEndBarReachNarrows * narrow;
    for (const double side : {-1.0, 1.0}) {
        const Vec direction = along * side;
        const Vec p = middle + direction * std::min(reach, reachInside(image, middle, direction));
        if (barGrey(image, p, acrossBar) > midGrey) return false;
    }
    return true;
}

}  // namespace

bool endBarsContinue(const GreyImage& image, const ElementList& line, std::int32_t first, std::int32_t last,
                     const ElementList& parallel, std::int32_t first2, std::int32_t last2, PodList<double>& widths) {
    // Each end bar needs its quiet zone on the line beside it.
    const auto count = static_cast<std::int32_t>(line.count());
    if (first < 1 || last + 1 >= count || last <= first) return false;
    if (first2 < 0 || last2 + 1 >= static_cast<std::int32_t>(parallel.count())) return false;
    const Vec along = barDirection(line, first, last, parallel, first2, last2);
    if (along.length() == 0.0) return false;
    const double narrow = narrowWidth(line, first, last, widths);
    if (narrow <= 0.0) return false;
    return barContinues(image, line, first, -1.0, along, narrow) && barContinues(image, line, last, 1.0, along, narrow);
}

}  // namespace vantry
