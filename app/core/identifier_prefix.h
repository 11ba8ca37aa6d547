// The AIM symbology identifier the application puts before a result's text
// when "Output Symbology Identifier" is ticked, in labels and copied lines.
#pragma once

#include <string>

#include "engine/types.h"

namespace vantry {

// "]E0 " (the identifier and a space) when options ask for the identifier,
// else empty. options are those the result was read with: the modifier tells
// how the check character and Full ASCII were handled, as vantry-scan's is.
std::string identifierPrefix(const BarcodeResult& result, const DecodeOptions& options);

}  // namespace vantry
