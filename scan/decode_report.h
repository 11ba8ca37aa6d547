// A grey image to a file's report: decoding with timing, the region check,
// and the AIM identifier of every barcode.
#pragma once

#include <optional>

#include "engine/reader.h"
#include "scan/file_report.h"

namespace vantry::scan {

// Fills report's barcodes, time and status, keeping its file name. Throws
// only std::bad_alloc. Safe to call from several threads at once; each call
// has its own Reader.
FileReport decodeGrey(FileReport report, const GreyImage& grey, const DecodeOptions& options,
                      const std::optional<Region>& region);

// A report that is not ok, with error as its reason.
FileReport failedReport(FileReport report, std::string error);

}  // namespace vantry::scan
