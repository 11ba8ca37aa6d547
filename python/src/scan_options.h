// The decode options of one scan, formed exactly as vantry-scan forms them
// from its command line, so the module and the command cannot drift apart.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "scan/command_line.h"
#include "engine/reader.h"

namespace vantry::python {

struct ScanOptions {
    DecodeOptions decode;
    std::optional<Region> region;
};

// What the batch scanner takes from a vantry-scan command line.
struct ScanCommand {
    ScanOptions options;
    scan::ScanRequest request;
};

// Parses vantry-scan arguments (options and files). Throws
// pybind11::value_error with the command's own message on a usage error.
ScanCommand parseScanCommand(const std::vector<std::string>& args);

// Parses decode options alone: anything that is not an option is an error.
ScanOptions parseScanOptions(const std::vector<std::string>& args);

}  // namespace vantry::python
