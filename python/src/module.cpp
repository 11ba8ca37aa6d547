// vantry._vantry: the compiled half of the Python package. The package's
// Python half (vantry/__init__.py, vantry/batch.py) is what users call.
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "decoding.h"
#include "scan/command_line.h"
#include "scan/load_errors.h"
#include "scan_options.h"
#include "scan_tables.h"

namespace py = pybind11;
using vantry::python::ScanOptions;

namespace {

// Options travel to Dask workers by pickle. The record is plain data, so its
// bytes are the state, and fields added to it later travel without a change
// here; a worker built from other sources refuses them.
py::tuple optionsState(const ScanOptions& options) {
    // Only decode travels as raw bytes. The optional region goes beside it as None or a tuple of
    // four integers, so that an absent region stays distinct from one made of zeros.
    const auto* bytes = reinterpret_cast<const char*>(&options.decode);
    py::object region = py::none();
    if (options.region) {
        region = py::make_tuple(options.region->x, options.region->y, options.region->width, options.region->height);
    }
    return py::make_tuple(py::bytes(bytes, sizeof options.decode), region);
}

// Reverses optionsState, so both must agree on the order of the tuple: the bytes first, the region
// second. The two size checks raise ValueError in the process that unpickles.
ScanOptions optionsFromState(const py::tuple& state) {
    if (state.size() != 2) throw py::value_error("vantry options: malformed state");
    const std::string bytes = state[0].cast<std::string>();
    // The length has to match before the memcpy below, which copies as many bytes as arrived: more
    // would run past options.decode, and fewer would leave its last fields unfilled.
    if (bytes.size() != sizeof(vantry::DecodeOptions)) {
        throw py::value_error("vantry options come from a different build of vantry");
    }
    ScanOptions options;
    std::memcpy(&options.decode, bytes.data(), bytes.size());
    if (!state[1].is_none()) {
        // The cast throws unless the state holds four integers that fit 32 bits. Whether the
        // region fits an image is not known here, since no image is at hand.
        const auto [x, y, w, h] = state[1].cast<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t>>();
        options.region = vantry::Region{x, y, w, h};
    }
    return options;
}

py::dict commandDict(const vantry::python::ScanCommand& command) {
    const vantry::scan::ScanRequest& request = command.request;
    py::dict parsed;
    // Casting an lvalue makes pybind11 copy it, so the ScanOptions in the dict outlives command,
    // which is a temporary in the caller.
    parsed["options"] = command.options;
    parsed["files"] = request.files;
    parsed["json"] = request.format == vantry::scan::OutputFormat::Json;
    parsed["jobs"] = request.jobs;
    // An empty string means that no annotated image was asked for, just as a jobs value of 0 means
    // one per core.
    parsed["annotate"] = request.annotatePath;
    parsed["help"] = request.showHelp;
    parsed["version"] = request.showVersion;
    return parsed;
}

}  // namespace

// The name given here must match the file name of the extension, or Python finds no init function
// on import.
PYBIND11_MODULE(_vantry, module) {
    module.doc() = "The compiled half of the vantry package; use vantry.read and vantry.batch.";

    py::class_<ScanOptions>(module, "ScanOptions")
        .def_static("parse", &vantry::python::parseScanOptions, py::arg("args"),
                    "Decode options from vantry-scan option arguments; ValueError on a bad one.")
        .def_property_readonly("symbology_mask", [](const ScanOptions& o) { return o.decode.symbologyMask; })
        .def_property_readonly("count", [](const ScanOptions& o) { return o.decode.barcodesToFind; })
        .def(py::pickle(&optionsState, &optionsFromState));

    module.def(
        "parse_command_line",
        [](const std::vector<std::string>& args) { return commandDict(vantry::python::parseScanCommand(args)); },
        py::arg("args"), "A vantry-scan command line as a dict; ValueError on a usage error.");
    module.def("scan_usage", &vantry::scan::usageText, "vantry-scan's usage text.");
    module.attr("__version__") = VANTRY_VERSION;
    module.attr("IMAGE_ALLOCATION_LIMIT_MIB") = vantry::scan::kImageAllocationLimitMiB;
    vantry::python::bindScanTables(module);

    vantry::python::bindDecoding(module);
}
