// The text "Copy Results" puts on the clipboard.
#pragma once

#include <string>

#include "engine/types.h"

namespace vantry {

// One line per result, in list order: SYMBOLOGY: TEXT, each ending in a
// newline, with the AIM identifier before the text ("EAN-13: ]E0 5012345678900")
// when options, those the results were read with, ask for it. The text is
// escaped as vantry-scan prints it, so a barcode's control bytes cannot break
// a line or reach whatever the text is pasted into.
std::string resultsCopyText(const ResultList& results, const DecodeOptions& options);

}  // namespace vantry
