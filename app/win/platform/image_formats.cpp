#include "app/win/platform/image_formats.h"

#include <algorithm>
#include <array>

#include <QByteArray>
#include <QImageReader>

namespace vantry {
namespace {

constexpr std::array<const char*, 2> kMetafileSuffixes = {"emf", "wmf"};

}  // namespace

std::vector<std::string> readableImageSuffixes() {
    std::vector<std::string> suffixes;
    // Qt names its formats by their usual suffix (jpeg and jpg, tif and tiff).
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        suffixes.push_back(format.toLower().toStdString());
    }
    // The loader draws these itself (metafile.h).
    suffixes.insert(suffixes.end(), kMetafileSuffixes.begin(), kMetafileSuffixes.end());
    std::sort(suffixes.begin(), suffixes.end());
    suffixes.erase(std::unique(suffixes.begin(), suffixes.end()), suffixes.end());
    return suffixes;
}

}  // namespace vantry
