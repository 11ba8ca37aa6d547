// Next Image and Previous Image: which file of a folder comes after or
// before the current one, among the files the open dialog lists as images.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantry {

// The order the steps walk a folder in, as a file manager shows it: letters
// compared without regard to case and runs of digits by their value, so
// "2.png" comes before "10.png". Names equal in that sense fall back to their
// bytes, so no two different names tie.
bool comesBefore(std::string_view a, std::string_view b);

// Among names (a folder's file names, in any order), the image file that
// follows current (direction > 0) or precedes it (direction < 0) in that
// order; imageEntryLists decides what is an image, with readableSuffixes.
// current need not be among names nor be an image: the step goes from where
// it would sort. Nothing at either end of the folder.
std::optional<std::string> steppedImage(const std::vector<std::string>& names, std::string_view current, int direction,
                                        const std::vector<std::string>& readableSuffixes);

}  // namespace vantry
