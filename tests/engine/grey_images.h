// Small grey images for geometry tests: every pixel distinct enough to tell
// where a sample came from.
#pragma once

#include <cstdint>

#include "engine/types.h"

namespace vantry::test {

inline void makeBlank(GreyImage& image, std::uint32_t width, std::uint32_t height, std::uint8_t grey = 255) {
    image.allocate(width, height);
    image.maxValue = 255;
    for (std::uint32_t i = 0; i < width * height; ++i) image.pixels[i] = grey;
}

}  // namespace vantry::test
