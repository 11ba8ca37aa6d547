// How a file's report is written: text lines or one JSON object.
#pragma once

#include <string>

#include "scan/file_report.h"

namespace vantry::scan {

struct TextLines {
    std::string out;  // for standard output: one line per barcode
    std::string err;  // for standard error: no barcode found, or why the file failed
};

// FILE: SYMBOLOGY: TEXT per barcode, each line ending in a newline.
TextLines formatText(const FileReport& report);

// FILE: warning: WHAT per warning, each line ending in a newline.
std::string formatWarnings(const FileReport& report);

// One JSON object without a trailing newline, in ASCII: every character
// beyond it, and every control character, is written as \uXXXX.
std::string formatJson(const FileReport& report);

}  // namespace vantry::scan
