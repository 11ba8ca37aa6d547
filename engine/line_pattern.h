// The path the scan lines of one direction take through an image. The lines
// of a direction are translates of one another, so the path is walked once
// per direction, and each line reads its samples from a stretch of it moved
// to the line's origin: one table lookup and one grey per sample.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/containers.h"
#include "engine/types.h"

namespace vantry {

class LineSamples;

class LinePattern {
public:
    // One line's samples: origin + step i, for i from first to first + count - 1.
    struct Stretch {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        Point origin;
    };

    // A line along a row (unit {1, 0}) or a column (unit {0, 1}) of `length`
    // samples, in an image `width` pixels wide.
    void buildStraight(std::uint32_t length, Point unit, std::uint32_t width);

    // Lines slanting down to the right: rowOffset(s) is the row of step s
    // relative to the first. The path runs from step 0 as long as it stays
    // within width columns and height rows.
    template <typename RowOffset>
    void buildRightDown(std::int32_t width, std::int32_t height, RowOffset rowOffset);

    // Lines slanting down to the left: rowAt(u) is the row at u columns right
    // of the line's crossing. The path runs leftwards from column uStart, as
    // long as the row lies within height and u is at least uLeast.
    // Returns false, leaving the pattern empty, when it would exceed
    // maxColumns columns.
    template <typename RowAt>
    bool buildLeftDown(std::int32_t uStart, std::int32_t uLeast, std::int32_t width, std::int32_t height,
                       std::int64_t maxColumns, RowAt rowAt);

    // The stretches of a line starting at (x0, y0) of a right-down pattern,
    // and of a line starting at column x0 that crosses the middle row at
    // `crossing`, of a left-down one.
    Stretch rightDownStretch(std::int32_t x0, std::int32_t y0) const;
    Stretch leftDownStretch(std::int32_t x0, std::int32_t crossing) const;
    Stretch wholeStretch(Point origin) const { return Stretch{0, steps_.count(), origin}; }

    // Fills samples with the greys of the stretch of image, which must be
    // the image the pattern was built for.
    void read(const GreyImage& image, const Stretch& stretch, LineSamples& samples) const;
    // Fills samples with the stretch's positions and the greys given, which
    // a read of the same stretch over the same image gave; without greys
    // (null) the samples' greys are left undefined.
    void take(const Stretch& stretch, const std::uint8_t* greys, LineSamples& samples) const;

    void clear();

private:
    void reserve(std::uint32_t samples, std::uint32_t columns);
    void push(Point step) {
        steps_.pushUnchecked(step);
        offsets_.pushUnchecked(std::ptrdiff_t{step.y} * width_ + step.x);
    }
    void pushMain(Point step) {
        mainIndex_.pushUnchecked(steps_.count());
        push(step);
    }
    // The rows strictly between two successive main points, the upper half
    // in the previous point's column and the lower half in the next one's,
    // as the walks of scan_line.cpp place them.
    void pushGap(Point previous, Point next);

    std::ptrdiff_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t columns_ = 0;               // right-down: the image's width
    std::int32_t uStart_ = 0;                // left-down: the column of the first main point
    PodList<Point> steps_;
    PodList<std::ptrdiff_t> offsets_;        // each step as a pixel offset: y * width + x
    PodList<std::uint32_t> mainIndex_;       // per column of the path, the index of its main point
    PodList<std::uint32_t> stepsBelowRow_;   // right-down: entry r counts the main points above row r
};

template <typename RowOffset>
void LinePattern::buildRightDown(std::int32_t width, std::int32_t height, RowOffset rowOffset) {
    clear();
    width_ = width;
    height_ = height;
    columns_ = width;
    if (width <= 0 || height <= 0) return;
    reserve(static_cast<std::uint32_t>(width + height), static_cast<std::uint32_t>(width));
    Point previous{0, 0};
    pushMain(previous);
    for (std::int32_t s = 1; s < width; ++s) {
        const Point next{s, rowOffset(s)};
        if (next.y >= height) break;
        pushGap(previous, next);
        pushMain(next);
        previous = next;
    }
    // Rows grow with the step, so the main points above row r are the first ones.
    stepsBelowRow_.reserve(static_cast<std::uint32_t>(height) + 1);
    std::uint32_t s = 0;
    for (std::int32_t r = 0; r <= height; ++r) {
        while (s < mainIndex_.count() && steps_[mainIndex_[s]].y < r) ++s;
        stepsBelowRow_.pushUnchecked(s);
    }
}

template <typename RowAt>
bool LinePattern::buildLeftDown(std::int32_t uStart, std::int32_t uLeast, std::int32_t width, std::int32_t height,
                                std::int64_t maxColumns, RowAt rowAt) {
    clear();
    width_ = width;
    height_ = height;
    uStart_ = uStart;
    const auto inside = [&](std::int32_t u) {
        const std::int32_t row = rowAt(u);
        return row >= 0 && row < height;
    };
    // The path's last column first, so that its storage is reserved once.
    // Rows never fall as the column falls (see DirectionWalk), so from a
    // column inside the image the path keeps inside until the row passes
    // the bottom: the last column is found by halving, among at most one
    // more than maxColumns.
    if (uStart < uLeast || !inside(uStart)) return true;
    const std::int64_t span = std::int64_t{uStart} - uLeast;  // the columns from uLeast on, less one
    std::int64_t low = span <= maxColumns ? std::int64_t{uLeast} : std::int64_t{uStart} - maxColumns;
    std::int64_t high = uStart;  // the leftmost column known inside
    while (low < high) {
        const std::int64_t middle = low + (high - low) / 2;
        if (inside(static_cast<std::int32_t>(middle))) high = middle;
        else low = middle + 1;
    }
    const std::int64_t columns = std::int64_t{uStart} - high + 1;
    if (columns > maxColumns) return false;
    reserve(static_cast<std::uint32_t>(columns + height), static_cast<std::uint32_t>(columns));
    Point previous{uStart, rowAt(uStart)};
    pushMain(previous);
    for (std::int32_t u = uStart - 1; u > uStart - columns; --u) {
        const Point next{u, rowAt(u)};
        pushGap(previous, next);
        pushMain(next);
        previous = next;
    }
    return true;
}

}  // namespace vantry
