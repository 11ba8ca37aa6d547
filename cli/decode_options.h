// The decode options vantry-scan starts from, before its command line applies.
#pragma once

#include "engine/types.h"

namespace vantry::cli {

// The options saved in the desktop application's profile when useProfile is
// set, read through Qt; else the scan layer's first-run options.
DecodeOptions startingOptions(bool useProfile);

}  // namespace vantry::cli
