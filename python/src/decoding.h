// Decoding from Python: results as Python values, or vantry-scan's JSON record.
#pragma once

#include <pybind11/pybind11.h>

namespace vantry::python {

void bindDecoding(pybind11::module_& module);

}  // namespace vantry::python
