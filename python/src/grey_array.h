// NumPy arrays in, the engine's grey image out.
#pragma once

#include <pybind11/numpy.h>

#include "engine/types.h"

namespace vantry::python {

// Copies a 2-D uint8 array (grey) or a 3-D one with 3 or 4 channels (red,
// green, blue and an alpha that is ignored, as the application ignores it)
// into grey, through the application's luma weights. Any strides work.
// Throws pybind11::type_error for another dtype, pybind11::value_error for
// another shape or an empty image.
void greyFromArray(const pybind11::array& array, GreyImage& grey);

}  // namespace vantry::python
