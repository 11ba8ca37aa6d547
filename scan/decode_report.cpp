/*
 * Decodes one grey image and records the outcome in a FileReport. The report is passed in by
 * value, filled and returned, so whatever the caller has already put in it is kept. A failed
 * decode becomes an error text, and a successful one becomes a list of barcodes, each given its
 * AIM identifier from the options it was read with.
 */
#include "scan/decode_report.h"

#include <chrono>
#include <string>

#include "scan/aim_identifier.h"
#include "scan/load_errors.h"

namespace vantry::scan {
namespace {

constexpr char kNoPixelsText[] = "the image has a size but no pixels";

std::string bytesOf(const ByteBuffer& buffer) {
    // The length is passed explicitly because barcode data may contain zero bytes, at which a
    // plain C string would end.
    return std::string(reinterpret_cast<const char*>(buffer.bytes()), buffer.length());
}

FoundBarcode found(const BarcodeResult& result) {
    FoundBarcode barcode;
    barcode.symbology = result.symbology;
    barcode.text = bytesOf(result.text);
    barcode.data = bytesOf(result.data);
    barcode.corners = result.corners;
    barcode.forward = result.forward != 0;
    barcode.gs1 = result.gs1;
    return barcode;
}

std::string regionText(const Region& region) {
    return std::to_string(region.x) + "," + std::to_string(region.y) + "," + std::to_string(region.width) + "," +
           std::to_string(region.height);
}

std::string rejectedRegionText(const Region& region, const GreyImage& grey) {
    return "region " + regionText(region) + " does not fit the " + std::to_string(grey.width) + " x " +
           std::to_string(grey.height) +
           " image: X and Y must lie before the last column and row, W and H must be above 0";
}

}  // namespace

// Changes only ok and error, so a decode that fails still reports the seconds it took.
FileReport failedReport(FileReport report, std::string error) {
    report.ok = false;
    report.error = std::move(error);
    return report;
}

FileReport decodeGrey(FileReport report, const GreyImage& grey, const DecodeOptions& options,
                      const std::optional<Region>& region) {
    Reader reader;
    reader.setOptions(options);
    ResultList results;
    const auto start = std::chrono::steady_clock::now();
    // A null region asks for the whole image. The clock surrounds this call alone, leaving out the
    // set-up of the reader and the copying of results.
    const int status = reader.decode(grey, results, region ? &*region : nullptr);
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status == READER_BAD_REGION) return failedReport(std::move(report), rejectedRegionText(*region, grey));
    if (status == READER_NO_PIXELS) return failedReport(std::move(report), kNoPixelsText);
    // Any status not handled above is reported as a lack of memory.
    if (status != READER_OK) return failedReport(std::move(report), loadErrorText(LoadError::NoMemory));
    for (std::uint32_t i = 0; i < results.count(); ++i) {
        report.barcodes.push_back(found(results[i]));
        FoundBarcode& barcode = report.barcodes.back();
        // Filled in here because found sees only the result, while the identifier's modifier also
        // depends on the options.
        barcode.aim = aimIdentifier(barcode.symbology, options, barcode.gs1);
    }
    // An empty barcode list still counts as success: the image was read and held none.
    report.ok = true;
    return report;
}

}  // namespace vantry::scan
