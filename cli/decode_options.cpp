#include "cli/decode_options.h"

#include "scan/starting_options.h"

namespace vantry::cli {

std::optional<DecodeOptions> startingOptions(bool useProfile, QtLoader& qt) {
    if (!useProfile) return scan::firstRunOptions();
    const QtModule* module = qt.module();
    if (module == nullptr) return std::nullopt;
    return module->profileOptions();
}

}  // namespace vantry::cli
