#include "cli/scan_file.h"

#include <exception>
#include <memory>

#include <QByteArray>
#include <QFile>

#include "app/win/platform/bitmap.h"
#include "scan/decode_report.h"
#include "scan/load_errors.h"

namespace vantry::cli {

using scan::FileReport;

namespace {

// Loads through load, which fills a bitmap and a message and returns a
// bitmap status, then converts and decodes.
template <typename Load>
FileReport scanLoaded(const std::string& name, Load load, const DecodeOptions& options,
                      const std::optional<Region>& region) {
    FileReport report;
    report.file = name;
    try {
        std::unique_ptr<Bitmap> bitmap;
        std::string message;
        if (load(bitmap, message) != BITMAP_OK) return scan::failedReport(std::move(report), message);
        GreyImage grey;
        if (!ConvertToGrey(*bitmap, grey)) {
            return scan::failedReport(std::move(report), scan::loadErrorText(scan::LoadError::NoMemoryForGrey));
        }
        bitmap.reset();  // the grey copy is all the decode needs
        return scan::decodeGrey(std::move(report), grey, options, region);
    } catch (const std::exception& error) {
        FileReport fresh;  // report may have been handed on before the throw
        fresh.file = name;
        return scan::failedReport(std::move(fresh), std::string("unexpected failure: ") + error.what());
    }
}

}  // namespace

FileReport scanFile(const std::string& file, const DecodeOptions& options, const std::optional<Region>& region) {
    const auto load = [&](std::unique_ptr<Bitmap>& bitmap, std::string& message) {
        return LoadImageFile(QFile::decodeName(file.c_str()), bitmap, &message);
    };
    return scanLoaded(file, load, options, region);
}

FileReport scanImageData(const std::string& name, const std::string& bytes, const DecodeOptions& options,
                         const std::optional<Region>& region) {
    const auto load = [&](std::unique_ptr<Bitmap>& bitmap, std::string& message) {
        // The bytes outlive the load; the decoded bitmap holds its own copy.
        const QByteArray view = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
        return LoadImageData(view, bitmap, &message);
    };
    return scanLoaded(name, load, options, region);
}

}  // namespace vantry::cli
