#include "cli/decode_options.h"

#include "app/win/platform/qt_settings_store.h"
#include "scan/starting_options.h"

namespace vantry::cli {

DecodeOptions startingOptions(bool useProfile) {
    if (!useProfile) return scan::firstRunOptions();
    QtSettingsStore profile;
    return scan::profileOptions(profile);
}

}  // namespace vantry::cli
