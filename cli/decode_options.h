// The decode options a scan runs with: a starting point, then the command line.
#pragma once

#include "cli/command_line.h"
#include "engine/types.h"

namespace vantry::cli {

// The desktop application's options: those saved in its profile when
// useProfile is set, else those of its first run (all nine symbologies, one
// barcode, check characters shown, the other switches off), except that the
// command tries harder by default: without a profile the thorough engine is on.
DecodeOptions startingOptions(bool useProfile);

void applyOverrides(const OptionOverrides& overrides, DecodeOptions& options);

}  // namespace vantry::cli
