// Running the built vantry-scan and preparing image files for it.
#pragma once

#include <cstdint>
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

// Writes picture as an 8-bit grey PNG.
void writePng(const Picture& picture, const std::string& path);

// Copies picture into canvas with its top-left at (x, y); it must fit.
void paste(Picture& canvas, const Picture& picture, std::uint32_t x, std::uint32_t y);

// The lines of text, without their newlines.
std::vector<std::string> linesOf(const std::string& text);

}  // namespace vantry::test
