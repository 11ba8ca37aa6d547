#include "grey_array.h"

#include <cstdint>
#include <limits>
#include <string>

#include "app/core/grey_conversion.h"

namespace py = pybind11;

namespace vantry::python {
namespace {

constexpr std::uint8_t kFullWhite = 255;
constexpr py::ssize_t kGreyChannels = 1;
constexpr py::ssize_t kColourChannels = 3;
constexpr py::ssize_t kColourAlphaChannels = 4;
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

// Strides are in bytes and may be negative (a reversed view).
std::uint8_t byteAt(const std::uint8_t* base, const py::array& array, py::ssize_t y, py::ssize_t x,
                    py::ssize_t channel) {
    py::ssize_t offset = y * array.strides(0) + x * array.strides(1);
    if (array.ndim() == 3) offset += channel * array.strides(2);
    return base[offset];
}

}  // namespace

void greyFromArray(const py::array& array, GreyImage& grey) {
    if (!array.dtype().is(py::dtype::of<std::uint8_t>())) {
        throw py::type_error("image: expected dtype uint8, got " + std::string(py::str(array.dtype())));
    }
    const py::ssize_t channels = channelsOf(array);
    checkSize(array);
    const auto width = static_cast<std::uint32_t>(array.shape(1));
    const auto height = static_cast<std::uint32_t>(array.shape(0));
    grey.allocate(width, height);
    grey.maxValue = kFullWhite;
    const auto* base = static_cast<const std::uint8_t*>(array.data());
    std::uint8_t* out = grey.pixels;
    for (py::ssize_t y = 0; y < array.shape(0); ++y) {
        for (py::ssize_t x = 0; x < array.shape(1); ++x) {
            *out++ = channels == kGreyChannels
                         ? byteAt(base, array, y, x, 0)
                         : lumaOf(byteAt(base, array, y, x, 0), byteAt(base, array, y, x, 1),
                                  byteAt(base, array, y, x, 2));
        }
    }
}

}  // namespace vantry::python
