// What the inputs of a scan are, judged by their first bytes before the scan
// starts: whether a GUI application must be made for Qt's image readers, and
// whether those readers will be needed at all.
#pragma once

#include <string>
#include <vector>

#include "scan/scan_inputs.h"

namespace vantry::cli {

// Whether any input may be an SVG image, whose reader lays out text: by its
// suffix, or for standard input and files named otherwise by their first
// bytes. Files that cannot be opened count as no SVG; the scan reports them.
bool mayHoldSvg(const std::vector<scan::ScanInput>& inputs, const std::string* standardInputBytes);

// Whether any input is something other than a PNG image in a regular file
// or in standard input's bytes: Qt's image readers will read it, or say why
// they cannot. Inputs that carry an error already are left out, and pipes
// and devices are not read from.
bool needsQtReaders(const std::vector<scan::ScanInput>& inputs, const std::string* standardInputBytes);

}  // namespace vantry::cli
