// The command line of vantry-scan, which the Python package reads as well:
// options, their values and the usage text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reader.h"

namespace vantry::scan {

enum class OutputFormat { Text, Json };

// Decode options the command line sets. Whatever it leaves unset keeps the
// value the scan starts from: the desktop application's first run, or its
// saved profile with --profile.
struct OptionOverrides {
    std::optional<std::uint32_t> symbologyMask;
    std::optional<std::uint32_t> barcodesToFind;
    bool verifyCheckDigit = false;
    bool hideCheckDigit = false;
    bool showStartStop = false;
    bool code39Extended = false;
    bool upceToUpca = false;
    // Unset: the starting point decides (on for the command, the stored
    // value with --profile). The last of --fast and --try-harder wins.
    std::optional<bool> tryHarder;
    bool readAddOns = false;
    std::optional<std::uint8_t> minItfDigits;
};

struct ScanRequest {
    OptionOverrides overrides;
    bool useProfile = false;
    std::optional<Region> region;
    OutputFormat format = OutputFormat::Text;
    unsigned jobs = 0;  // 0: one per core
    std::vector<std::string> files;
    std::string annotatePath;  // empty: no annotated image is written
    bool gs1Text = false;      // GS1-128 texts as element strings with parenthesised identifiers
    bool showHelp = false;
    bool showVersion = false;
};

struct ParseOutcome {
    ScanRequest request;
    std::string error;  // set on a usage error; names the option at fault
};

// Parses the arguments after the program name.
ParseOutcome parseCommandLine(const std::vector<std::string_view>& args);

std::string usageText();

}  // namespace vantry::scan
