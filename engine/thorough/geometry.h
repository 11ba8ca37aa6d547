// Plane geometry of the thorough engine: points and directions in image
// pixels (x right, y down) and the turned rectangle a barcode is read in.
#pragma once

#include <cmath>

namespace vantry {

struct Vec2 {
    double x = 0.0;
    double y = 0.0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, double s) { return {a.x * s, a.y * s}; }
inline double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
// The direction a quarter turn from d: along the bars when d runs across them.
inline Vec2 perpendicular(Vec2 d) { return {-d.y, d.x}; }

// Where a barcode probably lies: a rectangle turned so that `across` (a unit
// vector) runs across its bars, with its half extents across and along them.
struct ScanRegion {
    Vec2 centre;
    Vec2 across{1.0, 0.0};
    double halfLength = 0.0;
    double halfHeight = 0.0;
    double score = 0.0;

    Vec2 along() const { return perpendicular(across); }
    // The point t pixels across and v pixels along the bars from the centre.
    Vec2 at(double t, double v) const { return centre + across * t + along() * v; }
};

}  // namespace vantry
