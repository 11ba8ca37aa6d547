#include "decoding.h"

#include <string>

#include <pybind11/stl.h>

#include "grey_array.h"
#include "scan/decode_report.h"
#include "scan/report_format.h"
#include "scan/symbology_table.h"
#include "scan_options.h"

namespace py = pybind11;

namespace vantry::python {
namespace {

// Copies and decodes with the GIL released, so that threads work side by
// side; image, held by the caller, keeps the pixels alive meanwhile. The
// report is vantry-scan's own: same decoding, same region check, same timing.
// The buffer is released, with the GIL held again, when the call ends.
scan::FileReport decodeArray(std::string file, const py::buffer& image, const ScanOptions& options) {
    const py::buffer_info buffer = image.request();
    const PixelView view = viewOf(image, buffer);
    scan::FileReport report;
    report.file = std::move(file);
    const py::gil_scoped_release released;
    GreyImage grey;
    copyToGrey(view, grey);
    return scan::decodeGrey(std::move(report), grey, options.decode, options.region);
}

py::tuple cornersOf(const scan::FoundBarcode& barcode) {
    py::tuple corners(barcode.corners.size());
    for (std::size_t i = 0; i < barcode.corners.size(); ++i) {
        corners[i] = py::make_tuple(barcode.corners[i].x, barcode.corners[i].y);
    }
    return corners;
}

// One barcode as (symbology bit, display name, text, data, corners, forward,
// AIM identifier, GS1 mark); the package wraps it in its Result class.
py::tuple barcodeTuple(const scan::FoundBarcode& barcode) {
    return py::make_tuple(barcode.symbology, std::string(scan::symbologyDisplayName(barcode.symbology)),
                          py::bytes(barcode.text), py::bytes(barcode.data), cornersOf(barcode), barcode.forward,
                          barcode.aim, barcode.gs1 != GS1_NONE);
}

py::list decode(const py::buffer& image, const ScanOptions& options) {
    const scan::FileReport report = decodeArray({}, image, options);
    // Only a region that does not fit the image, or memory, makes a scan fail here.
    if (!report.ok) throw py::value_error(report.error);
    py::list barcodes;
    for (const scan::FoundBarcode& barcode : report.barcodes) barcodes.append(barcodeTuple(barcode));
    return barcodes;
}

std::string scanJson(const std::string& file, const py::buffer& image, const ScanOptions& options) {
    return scan::formatJson(decodeArray(file, image, options));
}

std::string failureJson(const std::string& file, const std::string& error) {
    scan::FileReport report;
    report.file = file;
    report.error = error;
    return scan::formatJson(report);
}

}  // namespace

void bindDecoding(py::module_& module) {
    module.def("decode", &decode, py::arg("image"), py::arg("options"),
               "Decodes a uint8 array or buffer; returns (symbology bit, name, text, data, corners, forward, aim, gs1) tuples.");
    module.def("scan_json", &scanJson, py::arg("file"), py::arg("image"), py::arg("options"),
               "Decodes a uint8 array or buffer and returns vantry-scan's JSON record for it, under the name file.");
    module.def("failure_json", &failureJson, py::arg("file"), py::arg("error"),
               "vantry-scan's JSON record for a file that could not be read.");
}

}  // namespace vantry::python
