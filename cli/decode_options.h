// The decode options vantry-scan starts from, before its command line applies.
#pragma once

#include <optional>

#include "cli/qt_loader.h"
#include "engine/types.h"

namespace vantry::cli {

// The options saved in the desktop application's profile when useProfile is
// set, read through Qt; else the scan layer's first-run options. Nothing
// when the profile cannot be read because Qt cannot be loaded.
std::optional<DecodeOptions> startingOptions(bool useProfile, QtLoader& qt);

}  // namespace vantry::cli
