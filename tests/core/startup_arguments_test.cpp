/*
 * Checks how the arguments turn into a file to open, a request for help or an error message. Each
 * row compares all three fields, so a rejected command line must also leave the file empty and
 * help off.
 */
#include "app/core/startup_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vantry {
namespace {

TEST(StartupArguments, OneOptionalFileOrHelp) {
    struct Case {
        const char* name;
        std::vector<std::string_view> args;
        // Empty both for no argument and for an empty name; only the error tells these two apart.
        std::string file;
        bool help;
        std::string error;  // empty: none
    };
    const Case cases[] = {
        {"nothing", {}, "", false, ""},
        {"a file", {"photo.png"}, "photo.png", false, ""},
        {"a file after --", {"--", "-odd.png"}, "-odd.png", false, ""},
        {"help", {"--help"}, "", true, ""},
        {"short help", {"-h"}, "", true, ""},
        {"two files", {"a.png", "b.png"}, "", false, "opens one image at a time, not 2 (vantry-scan reads many)"},
        {"an unknown option", {"--scan", "a.png"}, "", false, "unknown option '--scan'"},
        {"an empty name", {""}, "", false, "an empty file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StartupArguments parsed = parseStartupArguments(c.args);
        EXPECT_EQ(parsed.file, c.file);
        EXPECT_EQ(parsed.showHelp, c.help);
        EXPECT_EQ(parsed.error, c.error);
    }
}

}  // namespace
}  // namespace vantry
