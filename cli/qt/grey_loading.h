// Images to greys through Qt's image readers: the loader the desktop
// application uses (LoadImageFile, then ConvertToGrey).
#pragma once

#include <string>

#include "engine/types.h"

namespace vantry::cli {

// Replace grey with the image's greys and return an empty string, or return
// why the image could not be read, in the scan layer's words. Never throw.
std::string loadGreyFile(const std::string& path, GreyImage& grey);
std::string loadGreyData(const std::string& bytes, GreyImage& grey);

}  // namespace vantry::cli
