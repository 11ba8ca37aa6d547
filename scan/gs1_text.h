// GS1-128 data written as element strings: each application identifier in
// parentheses before its field, "(01)09501101530003(10)AB12".
#pragma once

#include <string>
#include <string_view>

#include "scan/file_report.h"

namespace vantry::scan {

struct Gs1Text {
    std::string text;     // the element strings, when the data parse
    std::string problem;  // why they do not; empty when they do
};

// Splits GS1 data (fields one after another, ASCII GS after a variable-length
// field that is not the last) by the table of application identifiers.
Gs1Text formatGs1ElementStrings(std::string_view message);

// Replaces the text of every GS1-128 barcode of the report by its element
// strings. Data that do not parse keep their text, and the report gets a
// warning naming the file and what is wrong.
void applyGs1Text(FileReport& report);

}  // namespace vantry::scan
