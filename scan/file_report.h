// What the scan of one file produced, and the exit status of a whole run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/types.h"

namespace vantry::scan {

struct FoundBarcode {
    std::uint32_t symbology = 0;
    std::string aim;  // the AIM symbology identifier, "]" and two characters
    std::string text;  // the bytes as the options formed them
    std::string data;  // the decoded bytes, check character included where there is one
    std::array<Point, 4> corners{};
    bool forward = true;
    std::uint8_t gs1 = GS1_NONE;  // GS1-128, and whether data end in the check character
};

struct FileReport {
    std::string file;  // as given on the command line
    bool ok = false;
    std::string error;     // why the file could not be read, when not ok
    double seconds = 0.0;  // decoding time, loading excluded
    std::vector<FoundBarcode> barcodes;
    std::vector<std::string> warnings;  // for standard error, whatever the output format
};

constexpr int kExitFound = 0;
constexpr int kExitNothingFound = 1;
constexpr int kExitTrouble = 2;  // a usage error or a file that could not be read

class RunTally {
public:
    void add(const FileReport& report) {
        if (!report.ok) failed_ = true;
        if (!report.barcodes.empty()) found_ = true;
    }
    int exitStatus() const {
        if (failed_) return kExitTrouble;
        return found_ ? kExitFound : kExitNothingFound;
    }

private:
    bool failed_ = false;
    bool found_ = false;
};

}  // namespace vantry::scan
