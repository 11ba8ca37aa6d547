/*
 * Hands the scan layer's symbology names, load messages and size limit check to Python. The names
 * and the undecodable-data reason become module attributes when the module is initialised, while
 * load messages and size problems are worked out on each call.
 */
#include "scan_tables.h"

#include <cstdint>
#include <string>

#include <pybind11/stl.h>

#include "scan/load_errors.h"
#include "scan/symbology_table.h"

namespace py = pybind11;

namespace vantry::python {
namespace {

// The short name of every symbology, by its bit.
py::dict shortNames() {
    py::dict names;
    for (const scan::SymbologyRow& row : scan::kSymbologies) {
        // The key is the symbology's bit itself, not its position, so Python can look up a name
        // with the same value that the masks are made of.
        names[py::int_(row.bit)] = std::string(row.shortName);
    }
    return names;
}

std::string loadError(const std::string& name, const std::string& detail) {
    for (const scan::LoadErrorRow& row : scan::kLoadErrors) {
        if (row.name == name) return scan::loadErrorText(row.error, detail);
    }
    // A name without a row is the caller's mistake and raises KeyError, so it cannot pass for a
    // load message.
    throw py::key_error(name);
}

// Why an image of that size is not decoded; empty when it may be.
std::string sizeProblem(std::uint64_t width, std::uint64_t height) {
    return scan::exceedsAllocationLimit(width, height) ? scan::overLimitText(width, height) : std::string();
}

}  // namespace

void bindScanTables(py::module_& module) {
    module.attr("SHORT_NAMES") = shortNames();
    module.attr("UNDECODABLE_DATA_REASON") = std::string(scan::kUndecodableDataReason);
    module.def("load_error", &loadError, py::arg("name"), py::arg("detail") = std::string(),
               "The loader's message of that name, with its detail, as vantry-scan reports it.");
    module.def("size_problem", &sizeProblem, py::arg("width"), py::arg("height"),
               "Why vantry-scan refuses to decode an image of that size; empty when it does not.");
}

}  // namespace vantry::python
