/*
 * Turns a block of four-byte colour pixels into a new grey image, one luma byte per pixel. Source
 * rows advance by the caller's stride while target rows are packed at width bytes each, so padding
 * between source rows is skipped.
 */
#include "scan/grey_conversion.h"

#include <memory>
#include <new>

namespace vantry {
namespace {

constexpr std::uint8_t kFullWhite = 255;

void convertRow(const std::uint8_t* source, std::uint32_t width, std::uint8_t* target) {
    for (std::uint32_t x = 0; x < width; ++x) {
        const std::uint8_t* pixel = source + static_cast<std::size_t>(x) * kBytesPerColourPixel;
        target[x] = lumaOf(pixel[kRedByte], pixel[kGreenByte], pixel[kBlueByte]);
    }
}

}  // namespace

bool convertColourBlockToGrey(const std::uint8_t* block, std::size_t rowStride, std::uint32_t width,
                              std::uint32_t height, GreyImage& grey) {
    // Widened before multiplying, since the product can pass 32 bits: 70000 x 70000 is 4.9
    // billion.
    const std::size_t size = static_cast<std::size_t>(width) * height;
    // Filled aside and handed over at the end, so a failed allocation leaves
    // the caller's image untouched.
    std::unique_ptr<std::uint8_t[]> pixels(new (std::nothrow) std::uint8_t[size == 0 ? 1 : size]);
    if (!pixels) return false;
    for (std::uint32_t y = 0; y < height; ++y) {
        convertRow(block + static_cast<std::size_t>(y) * rowStride, width,
                   pixels.get() + static_cast<std::size_t>(y) * width);
    }
    grey.clear();
    // Ownership moves to grey here; without release the buffer would be freed on return.
    grey.pixels = pixels.release();
    grey.width = width;
    grey.height = height;
    grey.maxValue = kFullWhite;
    return true;
}

}  // namespace vantry
