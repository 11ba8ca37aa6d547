// Running the built vantry-scan and preparing image files for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/symbols.h"

namespace vantry::test {

struct ScanRun {
    int status = -1;  // exit status; -1 when the command did not exit normally or timed out
    std::string out;
    std::string err;
};

// Runs vantry-scan with args and the extra environment variables; gives up
// (status -1) after a minute, which catches a hang.
ScanRun runScan(const std::vector<std::string>& args,
                const std::vector<std::pair<std::string, std::string>>& environment = {});

// How runScanWith starts the command.
struct ScanSetup {
    std::vector<std::pair<std::string, std::string>> environment;
    // Fed to the command's standard input through a pipe; without it the
    // command gets an empty standard input.
    std::optional<std::string> input;
    // Run as the unprivileged user "nobody" when the tests run as root, so
    // that file permissions apply to the command.
    bool unprivileged = false;
    // The command to run, when not the built vantry-scan (a copy elsewhere, say).
    std::string program = VANTRY_SCAN_PATH;
};

ScanRun runScanWith(const std::vector<std::string>& args, const ScanSetup& setup);

// Whether runScanWith drops to "nobody" when asked to (the tests run as root).
bool runsAsRoot();

// Writes picture as an 8-bit grey PNG.
void writePng(const Picture& picture, const std::string& path);

// Copies picture into canvas with its top-left at (x, y); it must fit.
void paste(Picture& canvas, const Picture& picture, std::uint32_t x, std::uint32_t y);

// The lines of text, without their newlines.
std::vector<std::string> linesOf(const std::string& text);

}  // namespace vantry::test
