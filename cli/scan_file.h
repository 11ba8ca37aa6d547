// One image from file or memory to barcodes: read PNG images directly and
// everything else through Qt's image readers, convert to grey, decode.
#pragma once

#include <optional>
#include <string>

#include "cli/qt_loader.h"
#include "engine/reader.h"
#include "scan/file_report.h"

namespace vantry::cli {

// Never throws: every failure, allocation failures included, becomes a
// report that is not ok. Safe to call from several threads at once. qt is
// loaded only when the image is not one the command reads itself.
scan::FileReport scanFile(const std::string& file, const DecodeOptions& options,
                          const std::optional<Region>& region, QtLoader& qt);

// The same for an image file's bytes held in memory, reported under name.
scan::FileReport scanImageData(const std::string& name, const std::string& bytes, const DecodeOptions& options,
                               const std::optional<Region>& region, QtLoader& qt);

}  // namespace vantry::cli
