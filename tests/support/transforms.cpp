#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "tests/support/symbols.h"

namespace vantry::test {
namespace {

constexpr std::uint8_t kWhite = 255;
constexpr double kQuarterTurn = 90.0;
constexpr double kHalfTurnDegrees = 180.0;
// Rotated extents within this of a whole pixel count are taken as whole, so
// that 90 degrees gives exactly swapped sides.
constexpr double kExtentTolerance = 1e-6;

struct Turn {
    double cosine;
    double sine;
};

// Multiples of 90 degrees get exact values so that such rotations move
// pixels without any interpolation.
Turn turnFor(double degrees) {
    const double quarters = degrees / kQuarterTurn;
    const double whole = std::round(quarters);
    if (std::abs(quarters - whole) < 1e-12) {
        constexpr std::array<Turn, 4> kQuarters = {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
        const auto index = static_cast<std::size_t>(((static_cast<long long>(whole) % 4) + 4) % 4);
        return kQuarters[index];
    }
    const double radians = degrees * std::numbers::pi / kHalfTurnDegrees;
    return {std::cos(radians), std::sin(radians)};
}

std::uint32_t rotatedExtent(double along, double across) {
    return static_cast<std::uint32_t>(std::ceil(along + across - kExtentTolerance));
}

// Pixels outside the picture read as white.
double sampleOrWhite(const Picture& picture, long long x, long long y) {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return kWhite;
    return picture.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
}

std::uint8_t bilinear(const Picture& picture, double x, double y) {
    const double left = std::floor(x);
    const double top = std::floor(y);
    const double fx = x - left;
    const double fy = y - top;
    const auto x0 = static_cast<long long>(left);
    const auto y0 = static_cast<long long>(top);
    const double upper = (1 - fx) * sampleOrWhite(picture, x0, y0) + fx * sampleOrWhite(picture, x0 + 1, y0);
    const double lower =
        (1 - fx) * sampleOrWhite(picture, x0, y0 + 1) + fx * sampleOrWhite(picture, x0 + 1, y0 + 1);
    const double value = (1 - fy) * upper + fy * lower;
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, static_cast<long>(kWhite)));
}

}  // namespace

Picture placeOnCanvas(const Picture& picture, std::uint32_t canvasWidth, std::uint32_t canvasHeight,
                      std::int32_t x, std::int32_t y) {
    Picture canvas(canvasWidth, canvasHeight, kWhite);
    for (std::uint32_t row = 0; row < picture.height; ++row) {
        const std::int64_t cy = std::int64_t{y} + row;
        if (cy < 0 || cy >= canvasHeight) continue;
        for (std::uint32_t column = 0; column < picture.width; ++column) {
            const std::int64_t cx = std::int64_t{x} + column;
            if (cx < 0 || cx >= canvasWidth) continue;
            canvas.at(static_cast<std::uint32_t>(cx), static_cast<std::uint32_t>(cy)) = picture.at(column, row);
        }
    }
    return canvas;
}

// Each output pixel centre is turned back by the angle about the centres of
// the two pictures and sampled there. Image y points down, so a turn that is
// counter-clockwise on screen maps an offset (dx, dy) from the centre to
// (dx cos + dy sin, -dx sin + dy cos).
Picture rotate(const Picture& picture, double degrees) {
    const Turn turn = turnFor(degrees);
    const double w = picture.width;
    const double h = picture.height;
    const double c = std::abs(turn.cosine);
    const double s = std::abs(turn.sine);
    Picture rotated(rotatedExtent(w * c, h * s), rotatedExtent(w * s, h * c), kWhite);
    const double outCentreX = rotated.width / 2.0;
    const double outCentreY = rotated.height / 2.0;
    constexpr double kPixelCentre = 0.5;
    for (std::uint32_t v = 0; v < rotated.height; ++v) {
        for (std::uint32_t u = 0; u < rotated.width; ++u) {
            const double ox = u + kPixelCentre - outCentreX;
            const double oy = v + kPixelCentre - outCentreY;
            const double dx = ox * turn.cosine - oy * turn.sine;
            const double dy = ox * turn.sine + oy * turn.cosine;
            rotated.at(u, v) = bilinear(picture, w / 2 + dx - kPixelCentre, h / 2 + dy - kPixelCentre);
        }
    }
    return rotated;
}

Picture mirror(const Picture& picture) {
    Picture mirrored = picture;
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        auto row = mirrored.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width;
        std::reverse(row, row + picture.width);
    }
    return mirrored;
}

}  // namespace vantry::test
