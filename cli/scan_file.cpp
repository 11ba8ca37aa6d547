#include "cli/scan_file.h"

#include <chrono>
#include <exception>
#include <memory>

#include <QByteArray>
#include <QFile>

#include "app/win/platform/bitmap.h"
#include "cli/aim_identifier.h"

namespace vantry::cli {
namespace {

std::string bytesOf(const ByteBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.bytes()), buffer.length());
}

FoundBarcode found(const BarcodeResult& result) {
    FoundBarcode barcode;
    barcode.symbology = result.symbology;
    barcode.text = bytesOf(result.text);
    barcode.data = bytesOf(result.data);
    barcode.corners = result.corners;
    barcode.forward = result.forward != 0;
    return barcode;
}

std::string regionText(const Region& region) {
    return std::to_string(region.x) + "," + std::to_string(region.y) + "," + std::to_string(region.width) + "," +
           std::to_string(region.height);
}

std::string rejectedRegionText(const Region& region, const GreyImage& grey) {
    return "region " + regionText(region) + " does not fit the " + std::to_string(grey.width) + " x " +
           std::to_string(grey.height) +
           " image: X and Y must lie before the last column and row, W and H must be above 0";
}

FileReport failure(FileReport report, std::string error) {
    report.ok = false;
    report.error = std::move(error);
    return report;
}

FileReport decodeGrey(FileReport report, const GreyImage& grey, const DecodeOptions& options,
                      const std::optional<Region>& region) {
    Reader reader;
    reader.setOptions(options);
    ResultList results;
    const auto start = std::chrono::steady_clock::now();
    const int status = reader.decode(grey, results, region ? &*region : nullptr);
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status == READER_BAD_REGION) return failure(std::move(report), rejectedRegionText(*region, grey));
    if (status != READER_OK) return failure(std::move(report), "not enough memory to decode the image");
    for (std::uint32_t i = 0; i < results.count(); ++i) {
        report.barcodes.push_back(found(results[i]));
        report.barcodes.back().aim = aimIdentifier(report.barcodes.back().symbology, options);
    }
    report.ok = true;
    return report;
}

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
        if (load(bitmap, message) != BITMAP_OK) return failure(std::move(report), message);
        GreyImage grey;
        if (!ConvertToGrey(*bitmap, grey)) {
            return failure(std::move(report), "not enough memory to convert the image to grey");
        }
        bitmap.reset();  // the grey copy is all the decode needs
        return decodeGrey(std::move(report), grey, options, region);
    } catch (const std::exception& error) {
        FileReport fresh;  // report may have been handed on before the throw
        fresh.file = name;
        return failure(std::move(fresh), std::string("unexpected failure: ") + error.what());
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
