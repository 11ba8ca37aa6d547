/*
 * Turns Python's argument lists into decode options by running vantry-scan's own parser, then
 * laying the parsed overrides over the first-run options. A usage error, which the parser returns
 * as text, becomes a ValueError here.
 */
#include "scan_options.h"

#include <string_view>

#include <pybind11/pybind11.h>

#include "scan/starting_options.h"

namespace vantry::python {
namespace {

// Stands for the image in a command line that only carries options.
constexpr char kImagePlaceholder[] = "<image>";

// The desktop profile is stored through Qt, which the module does not load.
constexpr char kProfileRefused[] =
    "--profile: the desktop application's saved options are read by vantry-scan only; name the options instead";

scan::ParseOutcome parse(const std::vector<std::string>& args) {
    // The views point into args, so they serve only during this call; the request keeps its files
    // and paths as strings of its own.
    const std::vector<std::string_view> views(args.begin(), args.end());
    scan::ParseOutcome outcome = scan::parseCommandLine(views);
    if (!outcome.error.empty()) throw pybind11::value_error(outcome.error);
    if (outcome.request.useProfile) throw pybind11::value_error(kProfileRefused);
    return outcome;
}

}  // namespace

ScanCommand parseScanCommand(const std::vector<std::string>& args) {
    ScanCommand command;
    command.request = parse(args).request;
    // The starting values must be in place before applyOverrides, which would otherwise have its
    // settings overwritten.
    command.options.decode = scan::firstRunOptions();
    scan::applyOverrides(command.request.overrides, command.options.decode);
    command.options.region = command.request.region;
    return command;
}

ScanOptions parseScanOptions(const std::vector<std::string>& args) {
    std::vector<std::string> withImage = args;
    withImage.emplace_back("--");
    withImage.emplace_back(kImagePlaceholder);
    ScanCommand command = parseScanCommand(withImage);
    // The placeholder should be the only file. With "a.png" among the arguments the list is
    // "a.png", "<image>", and front() names the stray one.
    if (command.request.files.size() != 1) {
        throw pybind11::value_error("unexpected argument '" + command.request.files.front() + "'");
    }
    return command.options;
}

}  // namespace vantry::python
