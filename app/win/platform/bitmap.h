// Image files in, grey images out: decoded bitmaps over Qt's image readers,
// and EMF and WMF metafiles drawn into bitmaps (metafile.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <QByteArray>
#include <QImage>
#include <QString>

#include "engine/types.h"

namespace vantry {

// Statuses of LoadImageFile. Only BITMAP_OK is success.
constexpr int BITMAP_OK = 0;
constexpr int BITMAP_NO_MEMORY = 1;           // the decoded image could not be allocated
constexpr int BITMAP_FILE_NOT_FOUND = 2;
constexpr int BITMAP_CANNOT_OPEN = 3;         // exists but cannot be read (permissions, a folder)
constexpr int BITMAP_EMPTY_FILE = 4;
constexpr int BITMAP_UNKNOWN_FORMAT = 5;      // no image reader here recognises the content
constexpr int BITMAP_METAFILE = 6;            // an EMF or WMF that cannot be drawn (the message says why)
constexpr int BITMAP_DAMAGED = 7;             // recognised, but the data cannot be decoded
constexpr int BITMAP_OVER_LIMIT = 8;          // decoding would pass the allocation limit

// A decoded image file.
class Bitmap {
public:
    explicit Bitmap(QImage image) : image_(std::move(image)) {}

    std::uint32_t width() const { return static_cast<std::uint32_t>(image_.width()); }
    std::uint32_t height() const { return static_cast<std::uint32_t>(image_.height()); }
    const QImage& image() const { return image_; }

private:
    QImage image_;
};

// Decodes the image file at path. Resets bitmap first; on BITMAP_OK it holds
// the new bitmap, otherwise it stays empty. When message is given it receives
// a one-line explanation of a failure, naming the limit when that was hit,
// in the scan layer's words (scan/load_errors.h), and decoding stops at that
// limit: a header claiming more is refused before any pixel is decoded.
int LoadImageFile(const QString& path, std::unique_ptr<Bitmap>& bitmap, std::string* message = nullptr);

// The same for an image file's bytes held in memory (read from a pipe, say).
int LoadImageData(const QByteArray& bytes, std::unique_ptr<Bitmap>& bitmap, std::string* message = nullptr);

// Replaces grey with the luma of the bitmap's pixels, read as blue, green,
// red and an unused byte. Returns false, leaving grey as it was, when the
// pixels cannot be read or the grey image cannot be allocated.
bool ConvertToGrey(const Bitmap& bitmap, GreyImage& grey);

}  // namespace vantry
