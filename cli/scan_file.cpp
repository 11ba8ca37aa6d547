#include "cli/scan_file.h"

#include <exception>

#include "cli/png_file.h"
#include "scan/decode_report.h"

namespace vantry::cli {

using scan::FileReport;

namespace {

// readHere tries the command's own PNG reader; when it declines, readWithQt
// loads through Qt and returns why it could not, or an empty string.
template <typename ReadHere, typename ReadWithQt>
FileReport scanLoaded(const std::string& name, ReadHere readHere, ReadWithQt readWithQt, const DecodeOptions& options,
                      const std::optional<Region>& region) {
    FileReport report;
    report.file = name;
    try {
        GreyImage grey;
        if (!readHere(grey)) {
            std::string problem = readWithQt(grey);
            if (!problem.empty()) return scan::failedReport(std::move(report), std::move(problem));
        }
        return scan::decodeGrey(std::move(report), grey, options, region);
    } catch (const std::exception& error) {
        FileReport fresh;  // report may have been handed on before the throw
        fresh.file = name;
        return scan::failedReport(std::move(fresh), std::string("unexpected failure: ") + error.what());
    }
}

}  // namespace

FileReport scanFile(const std::string& file, const DecodeOptions& options, const std::optional<Region>& region,
                    QtLoader& qt) {
    return scanLoaded(
        file, [&](GreyImage& grey) { return readPngFile(file, grey); },
        [&](GreyImage& grey) {
            const QtModule* module = qt.started();
            return module != nullptr ? module->loadGreyFile(file, grey) : qt.problem();
        },
        options, region);
}

FileReport scanImageData(const std::string& name, const std::string& bytes, const DecodeOptions& options,
                         const std::optional<Region>& region, QtLoader& qt) {
    return scanLoaded(
        name, [&](GreyImage& grey) { return readPngBytes(bytes, grey); },
        [&](GreyImage& grey) {
            const QtModule* module = qt.started();
            return module != nullptr ? module->loadGreyData(bytes, grey) : qt.problem();
        },
        options, region);
}

}  // namespace vantry::cli
