// The scan layer's tables for the package's Python half: the symbology short
// names and the loader's messages, so that Python keeps no copy of them.
#pragma once

#include <pybind11/pybind11.h>

namespace vantry::python {

void bindScanTables(pybind11::module_& module);

}  // namespace vantry::python
