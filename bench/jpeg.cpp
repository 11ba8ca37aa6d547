// JPEG compression and PNG files of the rendered benchmark pictures, through
// Qt's image writers and readers.
#include <cstring>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>

#include "bench/camera.h"

namespace vantry::bench {
namespace {

// Copied row by row because QImage aligns each scan line to 4 bytes while the picture's rows are
// packed: a 5-pixel row takes 8 bytes in the QImage and 5 in pixels, so one copy of the whole
// block would skew the image.
QImage toQImage(const test::Picture& picture) {
    QImage image(static_cast<int>(picture.width), static_cast<int>(picture.height), QImage::Format_Grayscale8);
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        std::memcpy(image.scanLine(static_cast<int>(y)), &picture.pixels[static_cast<std::size_t>(y) * picture.width],
                    picture.width);
    }
    return image;
}

// The decoder may return another format; converting first guarantees one byte per pixel, which the
// row copies rely on.
test::Picture fromQImage(const QImage& loaded) {
    const QImage image = loaded.convertToFormat(QImage::Format_Grayscale8);
    test::Picture picture(static_cast<std::uint32_t>(image.width()), static_cast<std::uint32_t>(image.height()));
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        std::memcpy(&picture.pixels[static_cast<std::size_t>(y) * picture.width], image.constScanLine(static_cast<int>(y)),
                    picture.width);
    }
    return picture;
}

}  // namespace

// Encodes into memory and decodes again. The picture is replaced after both steps succeed, so a
// false return leaves it as it was.
bool jpegRoundTrip(test::Picture& picture, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!toQImage(picture).save(&buffer, "JPG", quality)) return false;
    QImage loaded;
    if (!loaded.loadFromData(bytes, "JPG")) return false;
    picture = fromQImage(loaded);
    return true;
}

bool savePng(const test::Picture& picture, const std::string& path) {
    return toQImage(picture).save(QString::fromStdString(path), "PNG");
}

}  // namespace vantry::bench
