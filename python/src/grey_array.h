// Pixel buffers in (NumPy arrays, or the memory views the package makes of
// Pillow images without NumPy), the engine's grey image out.
#pragma once

#include <cstdint>

#include <pybind11/pybind11.h>

#include "engine/types.h"

namespace vantry::python {

// Where the pixels of a checked array lie: sizes and byte strides (which may
// be negative, for a reversed view). Reading through it needs no Python call,
// so it can be done with the GIL released.
struct PixelView {
    const std::uint8_t* base = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t channels = 1;  // 1 grey, 3 RGB, 4 RGBA
    pybind11::ssize_t rowStride = 0;
    pybind11::ssize_t columnStride = 0;
    pybind11::ssize_t channelStride = 0;
};

// Checks a 2-D buffer of bytes (grey) or a 3-D one with 3 or 4 channels.
// Throws pybind11::type_error for another item type, pybind11::value_error for
// another shape or an empty image. image is the buffer's owner, named in
// messages; the buffer must outlive the view.
PixelView viewOf(const pybind11::handle& image, const pybind11::buffer_info& buffer);

// Copies the pixels into grey, colour through the application's luma weights
// (alpha is ignored, as the application ignores it). Throws std::bad_alloc.
void copyToGrey(const PixelView& view, GreyImage& grey);

}  // namespace vantry::python
