// vantry-scan: reads the barcodes in image files, for scripts, batch jobs and
// servers. Needs no display.
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <QString>
#include <QtGlobal>

#include "app/win/platform/image_formats.h"
#include "cli/annotate.h"
#include "cli/decode_options.h"
#include "cli/job_pool.h"
#include "cli/progress_bar.h"
#include "cli/qt_application.h"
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

// Image readers report damaged files through Qt's warnings as well; each file's
// own error line says it better, so only critical messages get through.
void keepOnlyCritical(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "vantry-scan: %s\n", message.toLocal8Bit().constData());
    }
}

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
                     const vantry::DecodeOptions& options, const std::optional<vantry::Region>& region) {
    std::string error = input.error;
    if (error.empty() && input.name == kStandardInputName) {
        error = standardInput->error;
        if (error.empty()) return scanImageData(input.name, standardInput->bytes, options, region);
    }
    if (error.empty()) return scanFile(input.name, options, region);
    FileReport report;
    report.file = input.name;
    report.error = error;
    return report;
}

// Every image reader is loaded to learn which suffixes name image files, so
// they are asked for only when a folder is to be searched.
std::vector<std::string> suffixesToSearchFor(const std::vector<std::string>& arguments) {
    if (!namesAFolder(arguments)) return {};
    return vantry::readableImageSuffixes();
}

int scan(const ScanRequest& request, const char* programName) {
    vantry::DecodeOptions options = startingOptions(request.useProfile);
    applyOverrides(request.overrides, options);
    const std::vector<ScanInput> inputs = expandInputs(request.files, suffixesToSearchFor(request.files));
    if (!request.annotatePath.empty() && inputs.size() != 1) {
        std::fprintf(stderr, "vantry-scan: --annotate: takes one image file, but the folder holds %zu\n",
                     inputs.size());
        return kExitTrouble;
    }
    const std::optional<InputBytes> standardInput = readStandardInputIfNamed(inputs);
    const QtApplication application(
        programName, !request.annotatePath.empty() || mayHoldSvg(inputs, standardInput ? &standardInput->bytes : nullptr));
    ProgressBar bar(stderr, inputs.size(), wantsProgressBar(inputs.size(), isatty(STDERR_FILENO) != 0));
    RunTally tally;
    bool annotated = true;
    runInOrder<FileReport>(
        inputs.size(), request.jobs != 0 ? request.jobs : defaultJobs(),
        [&](std::size_t i) {
            FileReport report = scanInput(inputs[i], standardInput, options, request.region);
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
                const std::string problem = writeAnnotatedImage(report, request.annotatePath, bytes);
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
    qInstallMessageHandler(keepOnlyCritical);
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
