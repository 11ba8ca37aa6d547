#include "app/win/platform/image_formats.h"

#include <algorithm>

#include <QByteArray>
#include <QImageReader>

namespace vantry {

std::vector<std::string> readableImageSuffixes() {
    std::vector<std::string> suffixes;
    // Qt names its formats by their usual suffix (jpeg and jpg, tif and tiff).
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        suffixes.push_back(format.toLower().toStdString());
    }
    std::sort(suffixes.begin(), suffixes.end());
    suffixes.erase(std::unique(suffixes.begin(), suffixes.end()), suffixes.end());
    return suffixes;
}

}  // namespace vantry
