#include "engine/thorough/bar_direction.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/thorough/profile_sampler.h"

namespace vantry {
namespace {

constexpr double kStep = 0.5;  // pixels between samples
// The profiles lie these distances in pixels on each side of the region's
// middle, the nearer first: near ones cross the same bars however far the
// direction is off, and tell the lean roughly; once it is set by them, far
// ones cross the same bars too and tell it finely. None lies beyond this
// share of the region's half height.
constexpr std::array<double, 4> kApart = {2.0, 4.0, 8.0, 16.0};
constexpr double kMostApartShare = 0.45;
// The steepest lean looked for, as a tangent (about 25 degrees).
constexpr double kMostLean = 0.47;
// The profiles must match this well at the lean found (a normalised correlation).
constexpr double kLeastMatch = 0.6;
// Fewer overlapping samples than this, or a profile whose greys spread less
// than this (root mean square), say nothing.
constexpr std::uint32_t kLeastOverlap = 40;
constexpr double kLeastSpread = 8.0;
// A turn by less (as a tangent, about a degree) changes too little to read again for.
constexpr double kLeastTurn = 0.02;

// Takes the profile's mean off its samples; returns their spread.
double removeMean(std::vector<float>& profile) {
    double sum = 0.0;
    for (float v : profile) sum += v;
    const auto mean = static_cast<float>(sum / static_cast<double>(profile.size()));
    double squares = 0.0;
    for (float& v : profile) {
        v -= mean;
        squares += static_cast<double>(v) * v;
    }
    return std::sqrt(squares / static_cast<double>(profile.size()));
}

// The normalised correlation of a with b moved by lag samples.
double matchAt(const std::vector<float>& a, const std::vector<float>& b, long lag) {
    const auto n = static_cast<long>(a.size());
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (long i = std::max(0L, -lag); i < n && i + lag < n; ++i) {
        const double x = a[static_cast<std::size_t>(i)];
        const double y = b[static_cast<std::size_t>(i + lag)];
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}

}  // namespace

// The tangent of the bars' lean from region.along(): how far an edge moves
// across per pixel along, from profiles `apart` pixels on each side of the middle.
bool BarDirection::measureLean(const GreyImage& image, const ScanRegion& region, double apart, double& tangent) {
    double lowA = 0.0, highA = 0.0, lowB = 0.0, highB = 0.0;
    const Vec2 a = region.at(0.0, -apart);
    const Vec2 b = region.at(0.0, apart);
    if (!clipToImage(image, a, region.across, region.halfLength, lowA, highA) ||
        !clipToImage(image, b, region.across, region.halfLength, lowB, highB)) {
        return false;
    }
    const double low = std::max(lowA, lowB);
    const double high = std::min(highA, highB);
    if (high <= low) return false;
    ProfileLine line;
    line.step = region.across * kStep;
    line.spread = region.along();
    line.halfThickness = 0;
    line.count = static_cast<std::uint32_t>((high - low) / kStep) + 1;
    if (line.count < kLeastOverlap) return false;
    line.start = a + region.across * low;
    sampleProfile(image, line, before_);
    line.start = b + region.across * low;
    sampleProfile(image, line, after_);
    if (removeMean(before_) < kLeastSpread || removeMean(after_) < kLeastSpread) return false;

    const auto most = static_cast<long>(std::ceil(2.0 * apart * kMostLean / kStep));
    long best = 0;
    double bestMatch = -1.0;
    for (long lag = -most; lag <= most; ++lag) {
        const double m = matchAt(before_, after_, lag);
        if (m > bestMatch) {
            bestMatch = m;
            best = lag;
        }
    }
    if (bestMatch < kLeastMatch || best == -most || best == most) return false;
    // The peak between samples, from a parabola through it and its neighbours.
    const double left = matchAt(before_, after_, best - 1);
    const double right = matchAt(before_, after_, best + 1);
    const double curve = left - 2.0 * bestMatch + right;
    const double offset = curve < 0.0 ? 0.5 * (left - right) / curve : 0.0;
    tangent = (static_cast<double>(best) + offset) * kStep / (2.0 * apart);
    return true;
}

bool BarDirection::refine(const GreyImage& image, ScanRegion& region) {
    const Vec2 located = region.across;
    const double mostApart = kMostApartShare * region.halfHeight;
    for (const double apart : kApart) {
        if (apart > mostApart) break;
        double tangent = 0.0;
        if (!measureLean(image, region, apart, tangent)) break;
        // Bars that run along along() + tangent * across are crossed square by across - tangent * along().
        const Vec2 turned = region.across - region.along() * tangent;
        region.across = turned * (1.0 / std::hypot(turned.x, turned.y));
    }
    // The sine of the turn: across x located.
    return std::fabs(region.across.x * located.y - region.across.y * located.x) > kLeastTurn;
}

}  // namespace vantry
