// The outline of a confirmed symbol: the direction of its bars, probe lines
// walked along them to find the four corners, and painting the symbol out.
#pragma once

#include <array>
#include <cstdint>

#include "engine/types.h"

namespace vantry {

// The bar count of a symbol whose first bar is element s and last bar element e.
void measureSymbol(BarcodeResult& result, std::int32_t s, std::int32_t e);

// dy/dx along the bars, averaged over corresponding edges of two scan lines.
double barSlope(const ElementList& a, std::int32_t s, std::int32_t e, const ElementList& b, std::int32_t s2,
                std::int32_t e2);

// Paints the quadrilateral c0, c1, c2, c3 (outline c0, c1, c3, c2) white.
void paintOut(GreyImage& image, const std::array<Point, 4>& corners);

// Walks probe lines across the bars on both sides of the scan line through p1
// and p2 and sets the result's corners; paints the symbol out when asked to.
class OutlineTracer {
public:
    OutlineTracer(GreyImage& image, SampleList& samples, ElementList& elements, std::int32_t threshold)
        : image_(image), samples_(samples), elements_(elements), threshold_(threshold) {}

    // One probe line k steps of kProbeStep pixels from p1; a and b receive its
    // ends on the bar lines through p1 and p2 even when it fails.
    bool probe(std::int32_t k, double slope, Point p1, Point p2, Point& a, Point& b);

    void traceCorners(BarcodeResult& result, double slope, Point p1, Point p2, bool paint);

    // Elements seen by the last successful probe.
    std::uint32_t probeElementCount() const { return elements_.count(); }

private:
    void walkSide(std::int32_t direction, std::uint32_t symbolElements, double slope, Point p1, Point p2,
                  Point& a, Point& b);
    Point clamp(Point p) const;

    GreyImage& image_;
    SampleList& samples_;
    ElementList& elements_;
    std::int32_t threshold_;
};

}  // namespace vantry
