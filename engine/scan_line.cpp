#include "engine/scan_line.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

namespace vantry {
namespace {

constexpr double kPi = 3.1415926535;
constexpr double kOneOver180 = 0.005555555555555556;
constexpr float kRowAngle = 0.0f;
constexpr float kRowAngleReversed = 180.0f;
constexpr float kColumnAngle = 90.0f;
// Table entries beyond the rows a line can meet, so that rounding at the
// range's ends never sends a step past the table.
constexpr double kTableSlack = 2.0;
// A direction's path slanting left holds at most this many columns per
// column and row of the image; flatter directions walk each line instead.
constexpr std::int64_t kMaxPathColumnsPerSide = 16;

bool inside(const GreyImage& image, std::int32_t x, std::int32_t y) {
    return x >= 0 && y >= 0 && static_cast<std::uint32_t>(x) < image.width &&
           static_cast<std::uint32_t>(y) < image.height;
}

void pushPixel(const GreyImage& image, std::int32_t x, std::int32_t y, SampleList& samples) {
    samples.push(Sample{image.at(x, y), x, y});
}

// Appends a walk point, preceded by the gap rows from the previous point.
void walkTo(const GreyImage& image, Point& previous, bool& first, Point next, SampleList& samples) {
    if (!first) sampleGap(image, previous, next, samples);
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

void DirectionWalk::prepare(const GreyImage& image, float angle) {
    image_ = &image;
    angle_ = angle;
    rows_.clear();
    rowsFirst_ = 0;
    patterned_ = false;
    pattern_.clear();
    const bool slanted = angle > kRowAngle && angle < kRowAngleReversed && angle != kColumnAngle;
    if (slanted) {
        radians_ = static_cast<double>(angle) * kPi * kOneOver180;
        tangent_ = static_cast<float>(std::tan(radians_));
        sine_ = std::sin(radians_);
        tabulateRows();
    }
    makePattern();
}

void DirectionWalk::tabulateRows() {
    const GreyImage& image = *image_;
    const auto width = static_cast<double>(image.width);
    const auto height = static_cast<std::int32_t>(image.height);
    const std::int32_t halfH = height / 2;
    double first = 0.0;
    double last = width;
    if (tangent_ <= 0.0f) {
        // The columns, counted from the crossing, whose row lies in the image.
        const double steepness = -static_cast<double>(tangent_);
        first = -(height - halfH) / steepness - kTableSlack;
        last = halfH / steepness + kTableSlack;
    }
    // Directions so flat that the table would outgrow a walk compute each row instead.
    const double limit = 4.0 * (width + height);
    if (!std::isfinite(first) || !std::isfinite(last) || last - first > limit) return;
    rowsFirst_ = static_cast<std::int32_t>(std::floor(first));
    const auto count = static_cast<std::uint32_t>(std::ceil(last) - rowsFirst_ + 1);
    rows_.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t at = rowsFirst_ + static_cast<std::int32_t>(i);
        rows_.pushUnchecked(tangent_ > 0.0f ? computedRowOffset(at) : computedRowAtColumn(at));
    }
}

// The direction's path: a row, a column, the steps of a line from the image's
// top left corner, or, slanting left, every column whose row lies in the
// image, from the rightmost leftwards. A direction so flat that this path
// would be very long has none; its lines are walked one by one.
void DirectionWalk::makePattern() {
    const auto width = static_cast<std::int32_t>(image_->width);
    const auto height = static_cast<std::int32_t>(image_->height);
    if (angle_ < kRowAngle || angle_ > kRowAngleReversed) return;
    patterned_ = true;
    if (angle_ == kRowAngle || angle_ == kRowAngleReversed) {
        pattern_.buildStraight(image_->width, Point{1, 0}, image_->width);
    } else if (angle_ == kColumnAngle) {
        pattern_.buildStraight(image_->height, Point{0, 1}, image_->width);
    } else if (tangent_ > 0.0f) {
        pattern_.buildRightDown(width, height, [this](std::int32_t s) { return rowOffsetAt(s); });
    } else {
        // Rows fall as columns grow; the middle row lies at column 0.
        const std::int64_t maxColumns = kMaxPathColumnsPerSide * (std::int64_t{width} + height);
        // The path starts at the last column right of the crossing before
        // the row leaves the image's top. Rows never rise as columns grow
        // (a product and a truncation that keep order), so that column is
        // found by halving instead of stepping.
        std::int64_t low = 1;
        std::int64_t high = maxColumns + 1;  // the first column above the image, or past the cap
        while (low < high) {
            const std::int64_t middle = low + (high - low) / 2;
            if (rowAtColumnFromCrossing(static_cast<std::int32_t>(middle)) < 0) high = middle;
            else low = middle + 1;
        }
        const auto uStart = static_cast<std::int32_t>(low - 1);
        patterned_ = uStart < maxColumns &&
                     pattern_.buildLeftDown(uStart, INT32_MIN, width, height, maxColumns,
                                            [this](std::int32_t u) { return rowAtColumnFromCrossing(u); });
    }
}

// Both lookups fall back to the computation the table was filled with.
std::int32_t DirectionWalk::rowOffsetAt(std::int32_t step) const {
    const std::int64_t i = std::int64_t{step} - rowsFirst_;
    if (i >= 0 && i < rows_.count()) return rows_[static_cast<std::uint32_t>(i)];
    return computedRowOffset(step);
}

std::int32_t DirectionWalk::rowAtColumnFromCrossing(std::int32_t relativeColumn) const {
    const std::int64_t i = std::int64_t{relativeColumn} - rowsFirst_;
    if (i >= 0 && i < rows_.count()) return rows_[static_cast<std::uint32_t>(i)];
    return computedRowAtColumn(relativeColumn);
}

std::int32_t DirectionWalk::computedRowOffset(std::int32_t step) const {
    return truncToInt(static_cast<float>(step) * tangent_);
}

std::int32_t DirectionWalk::computedRowAtColumn(std::int32_t relativeColumn) const {
    const auto halfHF = static_cast<float>(static_cast<std::int32_t>(image_->height) / 2);
    return truncToInt(static_cast<float>(relativeColumn) * tangent_ + halfHF);
}

void DirectionWalk::walk(std::int32_t k, std::int32_t spacing, std::int32_t offset, LineSamples& samples,
                         LinePlacement& placement) {
    samples.clear();
    const LineGeometry line = place(k, spacing, offset, placement);
    if (line.kind == LineGeometry::Kind::None) return;
    if (patterned_) {
        pattern_.read(*image_, stretchOf(line), samples);
        return;
    }
    // Without a direction's path the line makes its own, which costs what a
    // walk costs.
    const auto width = static_cast<std::int32_t>(image_->width);
    const auto height = static_cast<std::int32_t>(image_->height);
    switch (line.kind) {
        case LineGeometry::Kind::Row:
            linePattern_.buildStraight(image_->width, Point{1, 0}, image_->width);
            linePattern_.read(*image_, linePattern_.wholeStretch(Point{0, line.y0}), samples);
            return;
        case LineGeometry::Kind::Column:
            linePattern_.buildStraight(image_->height, Point{0, 1}, image_->width);
            linePattern_.read(*image_, linePattern_.wholeStretch(Point{line.x0, 0}), samples);
            return;
        case LineGeometry::Kind::RightDown:
            linePattern_.buildRightDown(width, height, [this](std::int32_t s) { return rowOffsetAt(s); });
            linePattern_.read(*image_, linePattern_.rightDownStretch(line.x0, line.y0), samples);
            return;
        case LineGeometry::Kind::LeftDown:
            linePattern_.buildLeftDown(line.x0 - line.crossing, -line.crossing, width, height, INT64_MAX,
                                       [this](std::int32_t u) { return rowAtColumnFromCrossing(u); });
            linePattern_.read(*image_, linePattern_.leftDownStretch(line.x0, line.crossing), samples);
            return;
        case LineGeometry::Kind::None: return;
    }
}

void DirectionWalk::walkKnown(std::int32_t k, std::int32_t spacing, std::int32_t offset, const std::uint8_t* greys,
                              std::uint32_t count, LineSamples& samples, LinePlacement& placement) {
    LinePlacement known;
    const LineGeometry line = place(k, spacing, offset, known);
    const LinePattern::Stretch stretch = patterned_ ? stretchOf(line) : LinePattern::Stretch{};
    if (line.kind == LineGeometry::Kind::None || !patterned_ || stretch.count != count) {
        walk(k, spacing, offset, samples, placement);
        return;
    }
    placement = known;
    samples.clear();
    pattern_.take(stretch, greys, samples);
}

bool DirectionWalk::placeKnown(std::int32_t k, std::int32_t spacing, std::int32_t offset, std::uint32_t count,
                               LineSamples& samples, LinePlacement& placement) {
    LinePlacement known;
    const LineGeometry line = place(k, spacing, offset, known);
    if (line.kind == LineGeometry::Kind::None || !patterned_) return false;
    const LinePattern::Stretch stretch = stretchOf(line);
    if (stretch.count != count) return false;
    placement = known;
    samples.clear();
    pattern_.take(stretch, nullptr, samples);
    return true;
}

LinePattern::Stretch DirectionWalk::stretchOf(const LineGeometry& line) {
    switch (line.kind) {
        case LineGeometry::Kind::Row: return pattern_.wholeStretch(Point{0, line.y0});
        case LineGeometry::Kind::Column: return pattern_.wholeStretch(Point{line.x0, 0});
        case LineGeometry::Kind::RightDown: return pattern_.rightDownStretch(line.x0, line.y0);
        case LineGeometry::Kind::LeftDown: return pattern_.leftDownStretch(line.x0, line.crossing);
        case LineGeometry::Kind::None: break;
    }
    return LinePattern::Stretch{};
}

double DirectionWalk::distanceTo(std::int32_t k, std::int32_t spacing, std::int32_t offset, double x,
                                 double y) const {
    const auto halfW = static_cast<double>(image_->width / 2);
    const auto halfH = static_cast<double>(image_->height / 2);
    if (angle_ <= kRowAngle || angle_ >= kRowAngleReversed) return y - (halfH - k * spacing + offset);
    // Other lines cross the middle row at halfW + distance / sine and run
    // along (cos, sin), rows growing downwards, as place() lays them.
    const double radians = static_cast<double>(angle_) * kPi * kOneOver180;
    const double crossing = halfW + (k * spacing + offset) / std::sin(radians);
    return (y - halfH) * std::cos(radians) - (x - crossing) * std::sin(radians);
}

DirectionWalk::LineGeometry DirectionWalk::place(std::int32_t k, std::int32_t spacing, std::int32_t offset,
                                                 LinePlacement& placement) const {
    placement.angle = angle_;
    placement.index = k;
    placement.spacing = spacing;
    LineGeometry line;
    if (angle_ < kRowAngle || angle_ > kRowAngleReversed) return line;

    const GreyImage& image = *image_;
    const auto width = static_cast<std::int32_t>(image.width);
    const auto height = static_cast<std::int32_t>(image.height);
    const std::int32_t halfW = width / 2;
    const std::int32_t halfH = height / 2;
    const std::int32_t distance = k * spacing + offset;

    if (angle_ == kRowAngle || angle_ == kRowAngleReversed) {
        // Positive k lies above the centre, a positive offset below the line.
        const std::int32_t y = halfH - k * spacing + offset;
        if (y < 0 || y >= height) return line;
        line.kind = LineGeometry::Kind::Row;
        line.y0 = y;
        return line;
    }
    if (angle_ == kColumnAngle) {
        const std::int32_t x = halfW + distance;
        if (x < 0 || x >= width) return line;
        line.kind = LineGeometry::Kind::Column;
        line.x0 = x;
        return line;
    }

    const float t = tangent_;
    const std::int32_t m = halfW + truncToInt(distance / sine_);
    std::int32_t x0 = m - truncToInt(static_cast<float>(halfH) / t);
    std::int32_t y0 = halfH - truncToInt(static_cast<float>(m) * t);
    if (x0 < 0) x0 = 0;
    if (x0 >= width) x0 = width - 1;
    if (y0 < 0) y0 = 0;
    placement.tangent = t;
    placement.crossing = m;
    placement.x0 = x0;
    placement.y0 = y0;
    line.kind = t > 0.0f ? LineGeometry::Kind::RightDown : LineGeometry::Kind::LeftDown;
    line.x0 = x0;
    line.y0 = y0;
    line.crossing = m;
    return line;
}

void sampleGap(const GreyImage& image, Point previous, Point next, SampleList& samples) {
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
