// One image from file or memory to barcodes: load, convert to grey, decode.
#pragma once

#include <optional>
#include <string>

#include "cli/file_report.h"
#include "engine/reader.h"

namespace vantry::cli {

// Never throws: every failure, allocation failures included, becomes a
// report that is not ok. Safe to call from several threads at once; each
// call has its own Reader.
FileReport scanFile(const std::string& file, const DecodeOptions& options, const std::optional<Region>& region);

// The same for an image file's bytes held in memory, reported under name.
FileReport scanImageData(const std::string& name, const std::string& bytes, const DecodeOptions& options,
                         const std::optional<Region>& region);

}  // namespace vantry::cli
