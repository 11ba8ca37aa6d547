// Placing scan lines and walking lines and segments into grey samples. Walks
// produce a connected chain of pixels: every row and column between the ends
// contributes a sample, so steep lines do not skip rows.
#pragma once

#include <cstdint>

#include "engine/line_pattern.h"
#include "engine/line_samples.h"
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

// Fills samples with the pixels of the segment from a to b, running from the
// upper end to the lower end (left to right for a horizontal segment).
void sampleSegment(const GreyImage& image, Point a, Point b, SampleList& samples);

// Appends the pixels of the rows strictly between two successive points of a
// walk, previous above next: the upper half in the previous column, the lower
// half in the next, so that a steep line becomes a staircase changing column
// halfway. Pixels outside the image are left out.
void sampleGap(const GreyImage& image, Point previous, Point next, SampleList& samples);

// The lines of one direction. For the sweep the path of its lines is walked
// once (a LinePattern) and each line reads a stretch of it.
class DirectionWalk {
public:
    // Where a line lies: along a row, along a column, slanting down to the
    // right from (x0, y0), or down to the left from column x0 of a line
    // crossing the middle row at `crossing`; or nowhere.
    struct LineGeometry {
        enum class Kind { None, Row, Column, RightDown, LeftDown } kind = Kind::None;
        std::int32_t x0 = 0;
        std::int32_t y0 = 0;
        std::int32_t crossing = 0;
    };

    // Prepares the direction angle (degrees, 0..180) over image.
    void prepare(const GreyImage& image, float angle);
    // Fills samples with line k at distance k * spacing + offset from the image centre.
    void walk(std::int32_t k, std::int32_t spacing, std::int32_t offset, LineSamples& samples,
              LinePlacement& placement);
    // The same walk with the line's greys given, `count` of them, as an
    // earlier walk of the line over the same image read them.
    void walkKnown(std::int32_t k, std::int32_t spacing, std::int32_t offset, const std::uint8_t* greys,
                   std::uint32_t count, LineSamples& samples, LinePlacement& placement);
    // Places line k's `count` samples in samples without reading any grey,
    // for a line whose elements come from elsewhere (the greys are left
    // undefined). Returns false, having done nothing, when the line does not
    // have `count` samples on the direction's path.
    bool placeKnown(std::int32_t k, std::int32_t spacing, std::int32_t offset, std::uint32_t count,
                    LineSamples& samples, LinePlacement& placement);

    // How far the point (x, y) lies from line k (the distance across the
    // lines, in pixels; its sign tells the side).
    double distanceTo(std::int32_t k, std::int32_t spacing, std::int32_t offset, double x, double y) const;

    // Where line k lies, its placement recorded in placement.
    LineGeometry place(std::int32_t k, std::int32_t spacing, std::int32_t offset, LinePlacement& placement) const;

    // The row of step `step` of a line slanting down to the right, relative to its first row.
    std::int32_t rowOffsetAt(std::int32_t step) const;
    // The row of a line slanting down to the left, at `column` minus the line's crossing.
    std::int32_t rowAtColumnFromCrossing(std::int32_t relativeColumn) const;

private:
    void tabulateRows();
    void makePattern();
    LinePattern::Stretch stretchOf(const LineGeometry& line);

    std::int32_t computedRowOffset(std::int32_t step) const;
    std::int32_t computedRowAtColumn(std::int32_t relativeColumn) const;

    const GreyImage* image_ = nullptr;
    float angle_ = 0.0f;
    double radians_ = 0.0;
    double sine_ = 0.0;   // of radians_, for placing each line
    float tangent_ = 0.0f;
    PodList<std::int32_t> rows_;   // the table; its first entry stands for step or column rowsFirst_
    std::int32_t rowsFirst_ = 0;
    LinePattern pattern_;          // the direction's path, when made
    bool patterned_ = false;
    LinePattern linePattern_;      // the path of one line, for a direction without one
};

}  // namespace vantry
