// --annotate: the scanned image written out with the overlay the desktop
// application draws over it, at scale 1 and through the same drawing code, so
// that a user without a display sees what the application would show.
#pragma once

#include <string>

#include "scan/file_report.h"

namespace vantry::cli {

// Writes the image of report's file to out with report's barcodes outlined,
// tinted and labelled, or with the not-found notice when there are none.
// Drawing text needs a GUI application object (see QtApplication).
// imageBytes, when given, holds the image itself (read from standard input),
// which is then not loaded from the file. Returns what went wrong, or an
// empty string.
std::string writeAnnotatedImage(const scan::FileReport& report, const std::string& out,
                                const std::string* imageBytes = nullptr);

}  // namespace vantry::cli
