// Images without a barcode for the speed measures: white, and grey noise
// (uniform in [-40, 40] about 160) that breaks every scan line into many
// elements the decoders must reject. A fixed generator, so that every build
// and every program sees the same pixels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/types.h"

namespace vantry::bench {

inline void fillBlank(GreyImage& image, std::uint32_t width, std::uint32_t height, bool noisy) {
    constexpr std::uint8_t kWhite = 255;
    constexpr int kNoiseGrey = 160;
    constexpr std::uint32_t kNoiseSpan = 81;  // amplitude 40 each way
    constexpr int kNoiseAmplitude = 40;
    image.allocate(width, height);
    image.maxValue = kWhite;
    const std::size_t size = static_cast<std::size_t>(width) * height;
    if (!noisy) {
        std::memset(image.pixels, kWhite, size);
        return;
    }
    std::uint32_t state = 7;  // linear congruential generator, seed 7
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        const int value = kNoiseGrey + static_cast<int>((state >> 8) % kNoiseSpan) - kNoiseAmplitude;
        image.pixels[i] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    }
}

}  // namespace vantry::bench
