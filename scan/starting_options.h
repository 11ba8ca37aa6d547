// The decode options a scan runs with: a starting point, then the command line.
#pragma once

#include "engine/types.h"
#include "scan/command_line.h"
#include "scan/settings.h"

namespace vantry::scan {

// The desktop application's first-run options: all nine symbologies, one
// barcode, check characters shown, the thorough engine on, the other
// switches off.
DecodeOptions firstRunOptions();

// The options saved in the desktop application's profile, as it loads them.
DecodeOptions profileOptions(SettingsStore& profile);

void applyOverrides(const OptionOverrides& overrides, DecodeOptions& options);

}  // namespace vantry::scan
