#include <algorithm>
#include <random>

#include "tests/support/symbols.h"

namespace vantry::test {
namespace {

constexpr int kMaxGrey = 255;

std::uint32_t clampedIndex(std::int64_t i, std::uint32_t size) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(i, 0, std::int64_t{size} - 1));
}

}  // namespace

// Separable box filter. The edges repeat outward, so a white margin stays
// white; sums stay whole until one rounded division at the end.
Picture blur(const Picture& picture, std::uint32_t radius) {
    if (radius == 0 || picture.pixels.empty()) return picture;
    const std::int64_t r = radius;
    const std::uint32_t w = picture.width;
    const std::uint32_t h = picture.height;
    std::vector<std::uint32_t> rowSums(picture.pixels.size());
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint32_t sum = 0;
            for (std::int64_t k = -r; k <= r; ++k) sum += picture.at(clampedIndex(x + k, w), y);
            rowSums[static_cast<std::size_t>(y) * w + x] = sum;
        }
    const std::uint64_t area = static_cast<std::uint64_t>(2 * r + 1) * static_cast<std::uint64_t>(2 * r + 1);
    Picture blurred(w, h);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint64_t sum = 0;
            for (std::int64_t k = -r; k <= r; ++k)
                sum += rowSums[static_cast<std::size_t>(clampedIndex(y + k, h)) * w + x];
            blurred.at(x, y) = static_cast<std::uint8_t>((sum + area / 2) / area);
        }
    return blurred;
}

// Uses the generator's raw output rather than a distribution, whose results
// the standard leaves to the library, so a seed gives the same picture with
// any compiler.
Picture addNoise(const Picture& picture, std::uint32_t amplitude, std::uint32_t seed) {
    Picture noisy = picture;
    if (amplitude == 0) return noisy;
    std::mt19937 generator(seed);
    const std::uint64_t span = 2 * std::uint64_t{amplitude} + 1;
    for (auto& pixel : noisy.pixels) {
        const auto offset = static_cast<std::int64_t>(generator() % span) - std::int64_t{amplitude};
        pixel = static_cast<std::uint8_t>(std::clamp<std::int64_t>(pixel + offset, 0, kMaxGrey));
    }
    return noisy;
}

}  // namespace vantry::test
