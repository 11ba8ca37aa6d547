// Which image files the loader reads on this machine, by file name suffix.
#pragma once

#include <string>
#include <vector>

namespace vantry {

// Lower-case suffixes without the dot, sorted, one per format Qt's image
// readers (plugins included) handle here, and emf and wmf, which the loader
// draws. Loads every image reader plugin to
// ask it; needs no application object.
std::vector<std::string> readableImageSuffixes();

}  // namespace vantry
