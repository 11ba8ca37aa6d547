// The camera's light, blur and noise on a picture.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "bench/camera.h"

namespace vantry::bench {
namespace {

constexpr double kMaxGrey = 255.0;
// A Gaussian kernel is cut where it falls below about 1% of its peak.
constexpr double kKernelReach = 3.0;

// Clamped before narrowing, because a value such as 260 would otherwise wrap round to 4, a bright
// pixel turned nearly black.
std::uint8_t toGrey(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, static_cast<long>(kMaxGrey)));
}

// sigma must be above 0, which gaussianBlur checks. A sigma of 1.5 gives radius 5 and 11 weights.
std::vector<double> gaussianKernel(double sigma) {
    const auto radius = static_cast<int>(std::ceil(kKernelReach * sigma));
    std::vector<double> kernel(static_cast<std::size_t>(2 * radius + 1));
    double total = 0;
    for (int k = -radius; k <= radius; ++k) {
        const double weight = std::exp(-(k * k) / (2 * sigma * sigma));
        kernel[static_cast<std::size_t>(k + radius)] = weight;
        total += weight;
    }
    // With a sum of 1 the blur leaves an even grey area at its level.
    for (double& weight : kernel) weight /= total;
    return kernel;
}

// One pass of the separable blur, along rows (step 1) or columns (step width).
std::vector<double> blurPass(const std::vector<double>& in, std::uint32_t width, std::uint32_t height,
                             const std::vector<double>& kernel, bool alongRows) {
    // A separate output, so that each sum reads values this pass has not yet blurred.
    std::vector<double> out(in.size());
    const auto radius = static_cast<long long>(kernel.size() / 2);
    const long long length = alongRows ? width : height;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const long long at = alongRows ? x : y;
            double sum = 0;
            for (long long k = -radius; k <= radius; ++k) {
                // Past an edge the border pixel is repeated, which keeps borders from darkening.
                // length must be at least 1.
                const long long p = std::clamp(at + k, 0LL, length - 1);
                const std::size_t index = alongRows ? static_cast<std::size_t>(y) * width + static_cast<std::size_t>(p)
                                                    : static_cast<std::size_t>(p) * width + x;
                sum += kernel[static_cast<std::size_t>(k + radius)] * in[index];
            }
            out[static_cast<std::size_t>(y) * width + x] = sum;
        }
    }
    return out;
}

}  // namespace

// Scales each pixel by a factor from 1 at shade 0 down to darkest at shade 1. With darkest 0.6 and
// shade 0.5 the factor is 0.8, so grey 200 becomes 160.
void unevenLight(test::Picture& picture, double darkest, Dice& dice) {
    const double w = picture.width;
    const double h = picture.height;
    const bool spot = dice.chance(0.5);
    // Angle and spot are both drawn whichever light is used, so either kind takes the same draws
    // from the dice.
    const double angle = dice.uniform(0, 2 * std::numbers::pi);
    const double spotX = dice.uniform(0, w);
    const double spotY = dice.uniform(0, h);
    const double reach = std::hypot(w, h);
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            // 0 where the light is strongest, 1 where it is weakest.
            double shade = 0;
            if (spot) {
                const double r = std::hypot(x - spotX, y - spotY) / reach;
                // Reaches 1 at r = 0.5, half a diagonal from the spot, and is held there beyond
                // it.
                shade = std::min(1.0, 2 * r * r + r);
            } else {
                // A corner lies half a diagonal from the centre, so along stays within -0.5 to 0.5
                // and shade within 0 to 1.
                const double along = ((x - w / 2) * std::cos(angle) + (y - h / 2) * std::sin(angle)) / reach;
                shade = along + 0.5;
            }
            picture.at(x, y) = toGrey(picture.at(x, y) * (1 - (1 - darkest) * shade));
        }
    }
}

void gaussianBlur(test::Picture& picture, double sigma) {
    if (sigma <= 0 || picture.pixels.empty()) return;
    const std::vector<double> kernel = gaussianKernel(sigma);
    // Both passes work on doubles and rounding comes once at the end, so no rounding error of the
    // first pass enters the second.
    std::vector<double> values(picture.pixels.begin(), picture.pixels.end());
    values = blurPass(values, picture.width, picture.height, kernel, true);
    values = blurPass(values, picture.width, picture.height, kernel, false);
    for (std::size_t i = 0; i < values.size(); ++i) picture.pixels[i] = toGrey(values[i]);
}

void sensorNoise(test::Picture& picture, double sigma, Dice& dice) {
    // Each pixel gets its own draw, so neighbours differ independently.
    for (std::uint8_t& pixel : picture.pixels) pixel = toGrey(pixel + sigma * dice.gaussian());
}

}  // namespace vantry::bench
