// vantry-scan: reads the barcodes in image files, for scripts, batch jobs and
// servers. Needs no display. Starts without Qt: PNG images are read directly,
// and Qt is loaded (cli/qt_loader.h) only for what needs it.
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/decode_options.h"
#include "cli/input_sniff.h"
#include "cli/job_pool.h"
#include "cli/progress_bar.h"
#include "cli/qt_loader.h"
#include "cli/scan_file.h"
#include "scan/command_line.h"
#include "scan/file_report.h"
#include "scan/gs1_text.h"
#include "scan/report_format.h"
#include "scan/scan_inputs.h"
#include "scan/standard_input.h"
#include "scan/starting_options.h"

namespace {

using namespace vantry::cli;
using namespace vantry::scan;

unsigned defaultJobs() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
}

void write(const FileReport& report, OutputFormat format) {
    std::fputs(formatWarnings(report).c_str(), stderr);
    if (format == OutputFormat::Json) {
        std::fputs((formatJson(report) + "\n").c_str(), stdout);
    } else {
        const TextLines lines = formatText(report);
        std::fputs(lines.out.c_str(), stdout);
        std::fputs(lines.err.c_str(), stderr);
    }
    // Whoever reads a pipe gets each file's lines as soon as they are known.
    std::fflush(stdout);
}

// Standard input's bytes when "-" is among the inputs; read once, before the
// scans start, so its failure is reported in its place like a file's.
std::optional<InputBytes> readStandardInputIfNamed(const std::vector<ScanInput>& inputs) {
    for (const ScanInput& input : inputs) {
        if (input.name == kStandardInputName && input.error.empty()) return readAllInput(STDIN_FILENO);
    }
    return std::nullopt;
}

FileReport scanInput(const ScanInput& input, const std::optional<InputBytes>& standardInput,
                     const vantry::DecodeOptions& options, const std::optional<vantry::Region>& region, QtLoader& qt) {
    std::string error = input.error;
    if (error.empty() && input.name == kStandardInputName) {
        error = standardInput->error;
        if (error.empty()) return scanImageData(input.name, standardInput->bytes, options, region, qt);
    }
    if (error.empty()) return scanFile(input.name, options, region, qt);
    FileReport report;
    report.file = input.name;
    report.error = error;
    return report;
}

// Every image reader is loaded to learn which suffixes name image files, so
// they are asked for only when a folder is to be searched. Nothing when Qt
// cannot be loaded.
std::optional<std::vector<std::string>> suffixesToSearchFor(const std::vector<std::string>& arguments, QtLoader& qt) {
    if (!namesAFolder(arguments)) return std::vector<std::string>();
    const QtModule* module = qt.module();
    if (module == nullptr) return std::nullopt;
    return module->imageSuffixes();
}

// What --annotate writes, or why it could not.
std::string annotate(const FileReport& report, const std::string& out, const std::string* bytes, QtLoader& qt) {
    const QtModule* module = qt.started();
    if (module == nullptr) return report.file + ": cannot annotate: " + qt.problem();
    return module->writeAnnotatedImage(report, out, bytes);
}

int cannotLoadQt(const QtLoader& qt) {
    std::fprintf(stderr, "vantry-scan: %s\n", qt.problem().c_str());
    return kExitTrouble;
}

int scan(const ScanRequest& request, const char* programName) {
    QtLoader qt(programName);
    std::optional<vantry::DecodeOptions> options = startingOptions(request.useProfile, qt);
    if (!options) return cannotLoadQt(qt);
    applyOverrides(request.overrides, *options);
    const std::optional<std::vector<std::string>> suffixes = suffixesToSearchFor(request.files, qt);
    if (!suffixes) return cannotLoadQt(qt);
    const std::vector<ScanInput> inputs = expandInputs(request.files, *suffixes);
    if (!request.annotatePath.empty() && inputs.size() != 1) {
        std::fprintf(stderr, "vantry-scan: --annotate: takes one image file, but the folder holds %zu\n",
                     inputs.size());
        return kExitTrouble;
    }
    const std::optional<InputBytes> standardInput = readStandardInputIfNamed(inputs);
    const std::string* standardInputBytes = standardInput ? &standardInput->bytes : nullptr;
    const bool withGui = !request.annotatePath.empty() || mayHoldSvg(inputs, standardInputBytes);
    qt.setGui(withGui);
    // Qt's application object is made on this thread, before the scan, when
    // it is sure to be needed; otherwise by the first file that needs it.
    if (withGui || needsQtReaders(inputs, standardInputBytes)) qt.started();
    ProgressBar bar(stderr, inputs.size(), wantsProgressBar(inputs.size(), isatty(STDERR_FILENO) != 0));
    RunTally tally;
    bool annotated = true;
    runInOrder<FileReport>(
        inputs.size(), request.jobs != 0 ? request.jobs : defaultJobs(),
        [&](std::size_t i) {
            FileReport report = scanInput(inputs[i], standardInput, *options, request.region, qt);
            if (request.gs1Text) applyGs1Text(report);
            return report;
        },
        [&](const FileReport& report) {
            bar.hide();
            tally.add(report);
            write(report, request.format);
            if (!request.annotatePath.empty() && report.ok) {
                const std::string* bytes =
                    report.file == kStandardInputName && standardInput ? &standardInput->bytes : nullptr;
                const std::string problem = annotate(report, request.annotatePath, bytes, qt);
                if (!problem.empty()) std::fprintf(stderr, "vantry-scan: %s\n", problem.c_str());
                annotated = problem.empty();
            }
        },
        [&](std::size_t finished) { bar.show(finished); });
    bar.hide();
    return annotated ? tally.exitStatus() : kExitTrouble;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const ParseOutcome parsed = parseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "vantry-scan: %s\nTry 'vantry-scan --help' for more information.\n",
                     parsed.error.c_str());
        return kExitTrouble;
    }
    if (parsed.request.showHelp) {
        std::fputs(usageText().c_str(), stdout);
        return kExitFound;
    }
    if (parsed.request.showVersion) {
        std::puts("vantry-scan " VANTRY_VERSION);
        return kExitFound;
    }
    return scan(parsed.request, argv[0]);
}
