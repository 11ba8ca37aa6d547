// The open dialog's filter: an image entry and "All Files".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantry {

// The image entry lists the classic patterns first, in their order and with
// "*tif" (no dot, so every name ending in tif shows), then a "*.SUFFIX" for
// every further suffix the image loader reads here, sorted. "All Files"
// follows. Patterns are separated by spaces and entries by ";;".
std::string openDialogFilter(const std::vector<std::string>& readableSuffixes);

// Whether the image entry of that filter lists a file of this name: the name
// ends in one of its patterns, letters compared without regard to case.
bool imageEntryLists(std::string_view name, const std::vector<std::string>& readableSuffixes);

}  // namespace vantry
