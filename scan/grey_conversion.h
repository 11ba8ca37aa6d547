// The grey image the engine reads, computed from 32-bit colour pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/types.h"

namespace vantry {

// Luma weights per thousand. They sum to the scale, so the luma of 8-bit
// channels runs from 0 to 255 and needs no clamping.
constexpr std::uint32_t kRedWeight = 299;
constexpr std::uint32_t kGreenWeight = 587;
constexpr std::uint32_t kBlueWeight = 114;
constexpr std::uint32_t kWeightScale = 1000;
static_assert(kRedWeight + kGreenWeight + kBlueWeight == kWeightScale);

// Layout of one pixel of a colour block: blue, green, red, then a byte that
// carries nothing.
constexpr std::size_t kBlueByte = 0;
constexpr std::size_t kGreenByte = 1;
constexpr std::size_t kRedByte = 2;
constexpr std::size_t kBytesPerColourPixel = 4;

// Integer luma; the division discards the remainder (blue 9 alone gives 1,
// blue 8 alone gives 0).
constexpr std::uint8_t lumaOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<std::uint8_t>((kRedWeight * red + kGreenWeight * green + kBlueWeight * blue) /
                                     kWeightScale);
}

// Replaces grey with one luma byte per pixel of a block of width x height
// colour pixels whose rows start rowStride bytes apart, top row first;
// maxValue becomes 255. Returns false, leaving grey as it was, when the grey
// pixels cannot be allocated.
bool convertColourBlockToGrey(const std::uint8_t* block, std::size_t rowStride, std::uint32_t width,
                              std::uint32_t height, GreyImage& grey);

}  // namespace vantry
