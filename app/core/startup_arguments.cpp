#include "app/core/startup_arguments.h"

namespace vantry {

StartupArguments parseStartupArguments(const std::vector<std::string_view>& args) {
    StartupArguments parsed;
    std::vector<std::string_view> files;
    bool optionsEnded = false;
    for (const std::string_view arg : args) {
        if (arg.empty()) {
            parsed.error = "an empty file name";
            return parsed;
        }
        if (optionsEnded || arg[0] != '-') {
            files.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            parsed.showHelp = true;
        } else {
            parsed.error = "unknown option '" + std::string(arg) + "'";
            return parsed;
        }
    }
    if (files.size() > 1) {
        parsed.error = "opens one image at a time, not " + std::to_string(files.size()) +
                       " (vantry-scan reads many)";
        return parsed;
    }
    if (!files.empty()) parsed.file = std::string(files.front());
    return parsed;
}

std::string startupUsage() {
    return "Usage: vantry [FILE]\n"
           "Opens the barcode reader's window; with FILE, decodes that image as Decode Image would.\n"
           "Images can also be dropped on the window.\n";
}

}  // namespace vantry
