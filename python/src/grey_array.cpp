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

std::string shapeText(const py::array& array) {
    std::string text = "(";
    for (py::ssize_t i = 0; i < array.ndim(); ++i) text += (i ? ", " : "") + std::to_string(array.shape(i));
    return text + (array.ndim() == 1 ? ",)" : ")");
}

py::ssize_t channelsOf(const py::array& array) {
    if (array.ndim() == 2) return kGreyChannels;
    if (array.ndim() == 3 && (array.shape(2) == kColourChannels || array.shape(2) == kColourAlphaChannels)) {
        return array.shape(2);
    }
    throw py::value_error("image: expected a 2-D grey array or a 3-D array with 3 (RGB) or 4 (RGBA) channels, "
                          "got shape " + shapeText(array));
}

void checkSize(const py::array& array) {
    const py::ssize_t height = array.shape(0);
    const py::ssize_t width = array.shape(1);
    if (width == 0 || height == 0) throw py::value_error("image: empty, shape " + shapeText(array));
    if (width > kLargestSide || height > kLargestSide) {
        throw py::value_error("image: too large, shape " + shapeText(array));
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

PixelView viewOf(const py::array& array) {
    if (!array.dtype().is(py::dtype::of<std::uint8_t>())) {
        throw py::type_error("image: expected dtype uint8, got " + std::string(py::str(array.dtype())));
    }
    PixelView view;
    view.channels = static_cast<std::uint32_t>(channelsOf(array));
    checkSize(array);
    view.base = static_cast<const std::uint8_t*>(array.data());
    view.height = static_cast<std::uint32_t>(array.shape(0));
    view.width = static_cast<std::uint32_t>(array.shape(1));
    view.rowStride = array.strides(0);
    view.columnStride = array.strides(1);
    view.channelStride = array.ndim() == 3 ? array.strides(2) : 0;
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
