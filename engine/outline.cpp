/*
 * Finds how far a decoded symbol's bars extend and can white the symbol out. Tracing takes the bar
 * count and the slope averaged from two parallel reads, so both must be worked out first. It steps
 * probe lines outward on both sides, square to the bars, and the last probe on each side gives two
 * corners. Painting follows both walks, because it overwrites pixels the probes read.
 */
#include "engine/outline.h"

#include <algorithm>
#include <cmath>

#include "engine/elements.h"
#include "engine/outward_walk.h"
#include "engine/scan_line.h"

namespace vantry {
namespace {

// The slope standing for vertical bars when corresponding edges share a column.
constexpr double kVerticalBarSlope = 114.58;
// Stand-ins that keep the line equations finite.
constexpr double kFlatSlope = 0.001;
constexpr double kVerticalEdgeSlope = 100000.0;
constexpr double kProbeStep = 10.0;           // pixels between probe lines
constexpr std::uint32_t kMinProbeSamples = 39; // a probe must see more samples than this

}  // namespace

// Both s and e are inclusive and taken to be bars: s = 3, e = 61 span 59 elements, giving 59 / 2 +
// 1 = 30 bars.
void measureSymbol(BarcodeResult& result, std::int32_t s, std::int32_t e) {
    result.barCount = static_cast<std::uint32_t>((e - s + 1) / 2 + 1);
}

double barSlope(const ElementList& a, std::int32_t s, std::int32_t e, const ElementList& b, std::int32_t s2,
                std::int32_t e2) {
    // With two or more elements in each range, pairs reaches at least 2 before the division. The
    // 0.0 returned otherwise becomes kFlatSlope in probe.
    if (e <= s || e2 <= s2) return 0.0;
    double sum = 0.0;
    std::int32_t pairs = 0;
    for (std::int32_t k = 0; s + k <= e && s2 + k <= e2; ++k, ++pairs) {
        const Element& p = a[static_cast<std::uint32_t>(s + k)];
        const Element& q = b[static_cast<std::uint32_t>(s2 + k)];
        sum += p.x == q.x ? kVerticalBarSlope : static_cast<double>(q.y - p.y) / (q.x - p.x);
    }
    return sum / pairs;
}

// Intersects probe line k with the lines of the bars' slope through p1 and p2. Both a and b are
// set even on failure, since walkSide passes the last pair on as corners, possibly outside the
// image.
bool OutlineTracer::probe(std::int32_t k, double slope, Point p1, Point p2, Point& a, Point& b) {
    const double sigma = slope == 0.0 ? kFlatSlope : slope;
    const double lambda = -1.0 / sigma;  // across the bars
    // The root turns a distance square to the line into an intercept shift: at lambda = -1 and k =
    // 2, 20 pixels need about 28.3.
    const double mu = (p1.y - lambda * p1.x) + kProbeStep * k * std::sqrt(lambda * lambda + 1.0);
    const double alpha = p1.y - sigma * p1.x;
    const double beta = p2.y - sigma * p2.x;
    // Equals sigma + 1 / sigma, at least 2 in magnitude, so it cannot be zero.
    const double denominator = sigma - lambda;
    b = Point{roundCoord((mu - beta) / denominator), roundCoord((mu * sigma - beta * lambda) / denominator)};
    a = Point{roundCoord((mu - alpha) / denominator), roundCoord((mu * sigma - alpha * lambda) / denominator)};

    const auto inside = [this](Point p) {
        return p.x >= 0 && p.y >= 0 && static_cast<std::uint32_t>(p.x) < image_.width &&
               static_cast<std::uint32_t>(p.y) < image_.height;
    };
    if (!inside(a) || !inside(b)) return false;
    sampleSegment(image_, a, b, samples_);
    if (samples_.count() <= kMinProbeSamples) return false;
    return extractElements(samples_, threshold_, elements_);
}

// Probes outwards until the bar pattern is lost: the first failing probe, or
// the probe at which the outward walk loses the pattern, gives the corners
// of that side.
void OutlineTracer::walkSide(std::int32_t direction, std::uint32_t symbolElements, double slope, Point p1,
                             Point p2, Point& a, Point& b) {
    OutwardWalk walk(symbolElements, symbolElements / 10 + 1);
    // Ends at the latest when the probes, 10 pixels farther out each step, leave the image.
    for (std::int32_t step = 1;; ++step) {
        if (!probe(direction * step, slope, p1, p2, a, b) || !walk.take(elements_.count())) return;
    }
}

Point OutlineTracer::clamp(Point p) const {
    const auto maxX = static_cast<std::int32_t>(image_.width) - 1;
    const auto maxY = static_cast<std::int32_t>(image_.height) - 1;
    // The inner max keeps the upper bound from dropping below 0, which std::clamp does not allow.
    return Point{std::clamp(p.x, 0, std::max(maxX, 0)), std::clamp(p.y, 0, std::max(maxY, 0))};
}

void OutlineTracer::traceCorners(BarcodeResult& result, double slope, Point p1, Point p2, bool paint) {
    // Inverse of measureSymbol: 30 bars with 29 spaces between them make 59 elements.
    const std::uint32_t symbolElements = 2 * result.barCount - 1;
    std::array<Point, 4> corners{};
    walkSide(+1, symbolElements, slope, p1, p2, corners[0], corners[1]);
    walkSide(-1, symbolElements, slope, p1, p2, corners[2], corners[3]);
    for (Point& corner : corners) corner = clamp(corner);
    result.corners = corners;
    if (paint) paintOut(image_, corners);
}

void paintOut(GreyImage& image, const std::array<Point, 4>& corners) {
    if (image.width == 0 || image.height == 0) return;
    std::int32_t minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    maxX = std::min(maxX, static_cast<std::int32_t>(image.width) - 1);
    maxY = std::min(maxY, static_cast<std::int32_t>(image.height) - 1);
    minX = std::max(minX, 0);
    minY = std::max(minY, 0);

    struct EdgeLine {
        double slope;
        double intercept;
    };
    // Goes round the outline: corners 0 and 1 lie on one side and 2 and 3 on the other, so plain
    // index order would cross itself.
    const std::array<std::pair<Point, Point>, 4> edges = {{
        {corners[0], corners[2]}, {corners[2], corners[3]}, {corners[3], corners[1]}, {corners[1], corners[0]}}};
    std::array<EdgeLine, 4> lines{};
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const Point p = edges[i].first;
        const Point q = edges[i].second;
        double slope = p.x == q.x ? kVerticalEdgeSlope : static_cast<double>(p.y - q.y) / (p.x - q.x);
        if (slope == 0.0) slope = kFlatSlope;
        lines[i] = EdgeLine{slope, q.y - slope * q.x};
    }

    // Each row is painted between the first two edge crossings that fall
    // inside the bounding box; the last pixel of the span and row maxY stay.
    for (std::int32_t y = minY; y < maxY; ++y) {
        std::int32_t crossings[2] = {0, 0};
        int found = 0;
        for (const EdgeLine& line : lines) {
            const std::int32_t x = roundCoord((y - line.intercept) / line.slope);
            // For a box from (10, 10) to (50, 30), row 20 meets the upright edges at 10 and 50,
            // while the flat edges' crossings land about 10000 pixels away and are dropped here.
            if (x < minX || x > maxX) continue;
            crossings[found++] = x;
            if (found == 2) break;
        }
        if (found < 2) continue;
        const std::int32_t from = std::min(crossings[0], crossings[1]);
        const std::int32_t to = std::max(crossings[0], crossings[1]);
        std::uint8_t* row = image.pixels + static_cast<std::size_t>(y) * image.width;
        for (std::int32_t x = from; x < to; ++x) row[x] = 255;
    }
}

}  // namespace vantry
