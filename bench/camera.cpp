#include "bench/camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantry::bench {
namespace {

constexpr double kTwoToThe32 = 4294967296.0;
constexpr double kHalfTurnDegrees = 180.0;
// Samples per output pixel side: enough that samples are at most about one
// source pixel apart, capped because beyond that the mean changes little.
constexpr int kMostSamplesPerSide = 6;
constexpr double kMaxGrey = 255.0;

double sourceValue(const test::Picture& source, long long x, long long y, double outside) {
    if (x < 0 || y < 0 || x >= source.width || y >= source.height) return outside;
    return source.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
}

// Bilinear between pixel centres, which lie at half-integer positions.
double bilinear(const test::Picture& source, double x, double y, double outside) {
    const double left = std::floor(x - 0.5);
    const double top = std::floor(y - 0.5);
    const double fx = x - 0.5 - left;
    const double fy = y - 0.5 - top;
    const auto x0 = static_cast<long long>(left);
    const auto y0 = static_cast<long long>(top);
    const double upper = (1 - fx) * sourceValue(source, x0, y0, outside) + fx * sourceValue(source, x0 + 1, y0, outside);
    const double lower =
        (1 - fx) * sourceValue(source, x0, y0 + 1, outside) + fx * sourceValue(source, x0 + 1, y0 + 1, outside);
    return (1 - fy) * upper + fy * lower;
}

}  // namespace

double Dice::uniform(double low, double high) { return low + (high - low) * (next() / kTwoToThe32); }

std::uint32_t Dice::below(std::uint32_t count) { return count == 0 ? 0 : next() % count; }

bool Dice::chance(double probability) { return uniform(0, 1) < probability; }

// Box-Muller; the first uniform is kept away from zero for the logarithm.
double Dice::gaussian() {
    const double u = (next() + 1.0) / (kTwoToThe32 + 1.0);
    const double v = uniform(0, 1);
    return std::sqrt(-2 * std::log(u)) * std::cos(2 * std::numbers::pi * v);
}

test::Picture look(const test::Picture& source, const View& view, std::uint8_t outside) {
    test::Picture out(view.width, view.height);
    const double radians = view.degrees * std::numbers::pi / kHalfTurnDegrees;
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    const int samples = std::clamp(static_cast<int>(std::ceil(1.0 / view.scale)), 1, kMostSamplesPerSide);
    const double halfWidth = view.width / 2.0;
    const double halfHeight = view.height / 2.0;
    for (std::uint32_t y = 0; y < view.height; ++y) {
        for (std::uint32_t x = 0; x < view.width; ++x) {
            double sum = 0;
            for (int j = 0; j < samples; ++j) {
                for (int i = 0; i < samples; ++i) {
                    const double u = x + (i + 0.5) / samples - halfWidth;
                    const double v = y + (j + 0.5) / samples - halfHeight;
                    const double w = 1 + (view.tiltX * u + view.tiltY * v) / view.tiltSpan;
                    const double tu = u / w / view.scale;
                    const double tv = v / w / view.scale;
                    sum += bilinear(source, view.centreX + cosine * tu + sine * tv,
                                    view.centreY - sine * tu + cosine * tv, outside);
                }
            }
            out.at(x, y) = static_cast<std::uint8_t>(std::clamp(std::lround(sum / (samples * samples)), 0L, static_cast<long>(kMaxGrey)));
        }
    }
    return out;
}

}  // namespace vantry::bench
