#include "cli/qt/grey_loading.h"

#include <exception>
#include <memory>

#include <QByteArray>
#include <QFile>

#include "app/win/platform/bitmap.h"
#include "scan/load_errors.h"

namespace vantry::cli {
namespace {

// Loads through load, which fills a bitmap and a message and returns a
// bitmap status, then converts.
template <typename Load>
std::string loadGrey(Load load, GreyImage& grey) {
    try {
        std::unique_ptr<Bitmap> bitmap;
        std::string message;
        if (load(bitmap, message) != BITMAP_OK) return message;
        if (!ConvertToGrey(*bitmap, grey)) return scan::loadErrorText(scan::LoadError::NoMemoryForGrey);
        return {};
    } catch (const std::exception& error) {
        return std::string("unexpected failure: ") + error.what();
    }
}

}  // namespace

std::string loadGreyFile(const std::string& path, GreyImage& grey) {
    const auto load = [&](std::unique_ptr<Bitmap>& bitmap, std::string& message) {
        return LoadImageFile(QFile::decodeName(path.c_str()), bitmap, &message);
    };
    return loadGrey(load, grey);
}

std::string loadGreyData(const std::string& bytes, GreyImage& grey) {
    const auto load = [&](std::unique_ptr<Bitmap>& bitmap, std::string& message) {
        // The bytes outlive the load; the decoded bitmap holds its own copy.
        const QByteArray view = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
        return LoadImageData(view, bitmap, &message);
    };
    return loadGrey(load, grey);
}

}  // namespace vantry::cli
