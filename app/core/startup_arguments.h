// The desktop application's command line: vantry [FILE].
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantry {

struct StartupArguments {
    std::string file;   // the image to decode once the window is up; empty: none
    bool showHelp = false;
    std::string error;  // set when the arguments make no sense; the program then does not start
};

// The arguments after the program name, once the window system has taken its
// own. "--" ends the options, so a file whose name starts with '-' can be given.
StartupArguments parseStartupArguments(const std::vector<std::string_view>& args);

// The text --help prints.
std::string startupUsage();

}  // namespace vantry
