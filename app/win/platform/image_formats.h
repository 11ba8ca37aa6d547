// Which image files the loader reads on this machine, by file name suffix.
#pragma once

#include <string>
#include <vector>

namespace vantry {

// Lower-case suffixes without the dot, sorted, one per format Qt's image
// readers (plugins included) handle here. Needs the application object,
// which loads the plugins.
std::vector<std::string> readableImageSuffixes();

}  // namespace vantry
