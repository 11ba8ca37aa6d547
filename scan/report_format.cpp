/*
 * Renders a finished report either as text, split between standard output and standard error, or
 * as one JSON object. Text lines are escaped piece by piece as they are built, while the JSON
 * library escapes the whole object when it is dumped. Warnings are rendered by a function of their
 * own and appear in neither form.
 */
#include "scan/report_format.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "scan/symbology_table.h"
#include "scan/text_escape.h"

namespace vantry::scan {
namespace {

using Json = nlohmann::ordered_json;

// Decode times are given to the microsecond; finer digits are noise.
constexpr double kSecondsResolution = 1e6;

// The ordered JSON type keeps keys as inserted, so the order of these assignments is the order in
// the output.
Json barcodeJson(const FoundBarcode& barcode) {
    Json corners = Json::array();
    for (const Point& corner : barcode.corners) corners.push_back({corner.x, corner.y});
    Json object;
    object["symbology"] = std::string(symbologyDisplayName(barcode.symbology));
    object["aim"] = barcode.aim;
    object["text"] = bytesAsCodePoints(barcode.text);
    object["data"] = bytesAsCodePoints(barcode.data);
    object["corners"] = std::move(corners);
    object["forward"] = barcode.forward;
    // Reduced to yes or no; that data may end in the check character is not passed on.
    object["gs1"] = barcode.gs1 != GS1_NONE;
    return object;
}

}  // namespace

TextLines formatText(const FileReport& report) {
    TextLines lines;
    const std::string file = escapeFileName(report.file);
    // A failed report gives its error line alone, even if it holds barcodes.
    if (!report.ok) {
        lines.err = file + ": error: " + report.error + "\n";
        return lines;
    }
    if (report.barcodes.empty()) lines.err = file + ": no barcode found\n";
    for (const FoundBarcode& barcode : report.barcodes) {
        lines.out += file + ": " + std::string(symbologyDisplayName(barcode.symbology)) + ": " +
                     escapeText(barcode.text) + "\n";
    }
    return lines;
}

std::string formatWarnings(const FileReport& report) {
    std::string lines;
    const std::string file = escapeFileName(report.file);
    for (const std::string& warning : report.warnings) lines += file + ": warning: " + warning + "\n";
    return lines;
}

std::string formatJson(const FileReport& report) {
    Json object;
    // A failed file has "error" but neither "seconds" nor "results", so a consumer must look at
    // "ok" first.
    object["file"] = report.file;
    object["ok"] = report.ok;
    if (!report.ok) {
        object["error"] = report.error;
    } else {
        // 0.01234567 scales to 12345.67, rounds to 12346 and is written as 0.012346.
        object["seconds"] = std::round(report.seconds * kSecondsResolution) / kSecondsResolution;
        // Starting from an explicit array makes a file without barcodes give [] rather than null.
        Json results = Json::array();
        for (const FoundBarcode& barcode : report.barcodes) results.push_back(barcodeJson(barcode));
        object["results"] = std::move(results);
    }
    // File names that are not UTF-8 get U+FFFD where their bytes do not fit.
    return object.dump(-1, ' ', true, Json::error_handler_t::replace);
}

}  // namespace vantry::scan
