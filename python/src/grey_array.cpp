#include "grey_array.h"

#include <cstring>
#include <limits>
#include <string>

#include "scan/grey_conversion.h"

namespace py = pybind11;

namespace vantry::python {
namespace {

constexpr std::uint8_t kFullWhite = 255;
constexpr py::ssize_t kGreyChannels = 1;
constexpr py::ssize_t kColourChannels = 3;
constexpr py::ssize_t kColourAlphaChannels = 4;
constexpr std::size_t kRedChannel = 0;
constexpr std::size_t kGreenChannel = 1;
constexpr std::size_t kBlueChannel = 2;
// Positions are 32-bit in the engine.
constexpr py::ssize_t kLargestSide = std::numeric_limits<std::int32_t>::max();

// The struct module's code of an unsigned byte, as buffers describe their items.
constexpr char kByteFormat[] = "B";

std::string shapeText(const py::buffer_info& buffer) {
    std::string text = "(";
    for (py::ssize_t i = 0; i < buffer.ndim; ++i) {
        text += (i ? ", " : "") + std::to_string(buffer.shape[static_cast<std::size_t>(i)]);
    }
    return text + (buffer.ndim == 1 ? ",)" : ")");
}

// A NumPy array names its item type by its dtype; other buffers by their format code.
std::string itemTypeOf(const py::handle& image, const py::buffer_info& buffer) {
    if (py::hasattr(image, "dtype")) return py::str(image.attr("dtype"));
    return buffer.format;
}

py::ssize_t channelsOf(const py::buffer_info& buffer) {
    if (buffer.ndim == 2) return kGreyChannels;
    if (buffer.ndim == 3 && (buffer.shape[2] == kColourChannels || buffer.shape[2] == kColourAlphaChannels)) {
        return buffer.shape[2];
    }
    throw py::value_error("image: expected a 2-D grey array or a 3-D array with 3 (RGB) or 4 (RGBA) channels, "
                          "got shape " + shapeText(buffer));
}

void checkSize(const py::buffer_info& buffer) {
    const py::ssize_t height = buffer.shape[0];
    const py::ssize_t width = buffer.shape[1];
    if (width == 0 || height == 0) throw py::value_error("image: empty, shape " + shapeText(buffer));
    if (width > kLargestSide || height > kLargestSide) {
        throw py::value_error("image: too large, shape " + shapeText(buffer));
    }
}

const std::uint8_t* rowOf(const PixelView& view, std::uint32_t y) {
    return view.base + static_cast<py::ssize_t>(y) * view.rowStride;
}

void copyGreyRow(const PixelView& view, const std::uint8_t* row, std::uint8_t* out) {
    if (view.columnStride == 1) {
        std::memcpy(out, row, view.width);
        return;
    }
    for (std::uint32_t x = 0; x < view.width; ++x) out[x] = row[static_cast<py::ssize_t>(x) * view.columnStride];
}

void convertColourRow(const PixelView& view, const std::uint8_t* row, std::uint8_t* out) {
    const py::ssize_t green = static_cast<py::ssize_t>(kGreenChannel) * view.channelStride;
    const py::ssize_t blue = static_cast<py::ssize_t>(kBlueChannel) * view.channelStride;
    for (std::uint32_t x = 0; x < view.width; ++x) {
        const std::uint8_t* pixel = row + static_cast<py::ssize_t>(x) * view.columnStride;
        out[x] = lumaOf(pixel[kRedChannel], pixel[green], pixel[blue]);
    }
}

}  // namespace

PixelView viewOf(const py::handle& image, const py::buffer_info& buffer) {
    if (buffer.format != kByteFormat || buffer.itemsize != 1) {
        throw py::type_error("image: expected dtype uint8, got " + itemTypeOf(image, buffer));
    }
    PixelView view;
    view.channels = static_cast<std::uint32_t>(channelsOf(buffer));
    checkSize(buffer);
    view.base = static_cast<const std::uint8_t*>(buffer.ptr);
    view.height = static_cast<std::uint32_t>(buffer.shape[0]);
    view.width = static_cast<std::uint32_t>(buffer.shape[1]);
    view.rowStride = buffer.strides[0];
    view.columnStride = buffer.strides[1];
    view.channelStride = buffer.ndim == 3 ? buffer.strides[2] : 0;
    return view;
}

void copyToGrey(const PixelView& view, GreyImage& grey) {
    grey.allocate(view.width, view.height);
    grey.maxValue = kFullWhite;
    for (std::uint32_t y = 0; y < view.height; ++y) {
        std::uint8_t* out = grey.pixels + static_cast<std::size_t>(y) * view.width;
        if (view.channels == kGreyChannels) {
            copyGreyRow(view, rowOf(view, y), out);
        } else {
            convertColourRow(view, rowOf(view, y), out);
        }
    }
}

}  // namespace vantry::python
