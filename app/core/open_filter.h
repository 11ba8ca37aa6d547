// The open dialog's filter: an image entry and "All Files".
#pragma once

#include <string>
#include <vector>

namespace vantry {

// The image entry lists the classic patterns first, in their order and with
// "*tif" (no dot, so every name ending in tif shows), then a "*.SUFFIX" for
// every further suffix the image loader reads here, sorted. "All Files"
// follows. Patterns are separated by spaces and entries by ";;".
std::string openDialogFilter(const std::vector<std::string>& readableSuffixes);

}  // namespace vantry
