#include "app/win/platform/bitmap.h"

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSize>

#include "app/win/platform/metafile.h"
#include "scan/grey_conversion.h"
#include "scan/load_errors.h"

namespace vantry {
namespace {

constexpr int kReaderAllocationFactor = 2;
// Pixel values of an 8-bit image, and the grey of full white.
constexpr std::size_t kPixelValues = 256;
constexpr std::uint8_t kWhiteGrey = 255;
constexpr qint64 kBytesPerMiB = 1024 * 1024;
// Why a file named as a metafile is not one that can be drawn.
constexpr std::string_view kNoMetafileHeader = "no EMF or WMF header";

// Enough of the file's start to recognise a built-in format or a metafile.
constexpr qint64 kSniffBytes = metafile::kSniffBytes;

// Formats Qt reads without a plugin, known by their first bytes. To find a
// reader for a file Qt otherwise loads every image plugin, and the libraries
// behind them, to let each claim it first, which takes longer than decoding
// a small picture; none claims these formats, so a file that starts like one
// is offered to its own reader alone, and the usual search runs only when
// that reader turns it down.
struct BuiltInFormat {
    std::string_view magic;
    const char* name;
};
constexpr std::array<BuiltInFormat, 8> kBuiltInFormats = {{
    {std::string_view("\x89PNG\r\n\x1a\n", 8), "png"},
    {"BM", "bmp"},
    {"P1", "pbm"},
    {"P4", "pbm"},
    {"P2", "pgm"},
    {"P5", "pgm"},
    {"P3", "ppm"},
    {"P6", "ppm"},
}};

int fail(int status, const std::string& text, std::string* message) {
    if (message != nullptr) *message = text;
    return status;
}

bool hasMetafileSuffix(const QFileInfo& info) {
    const QString suffix = info.suffix().toLower();
    return suffix == "emf" || suffix == "wmf" || suffix == "emz" || suffix == "wmz";
}

bool overLimit(const QSize& size) {
    return scan::exceedsAllocationLimit(static_cast<std::uint64_t>(size.width()),
                                        static_cast<std::uint64_t>(size.height()));
}

std::string overLimitText(const QSize& size) {
    return scan::overLimitText(static_cast<std::uint64_t>(size.width()), static_cast<std::uint64_t>(size.height()));
}

int fail(int status, scan::LoadError error, std::string* message, std::string_view detail = {}) {
    return fail(status, scan::loadErrorText(error, detail), message);
}

// Why a file that exists cannot be decoded, after the readers turned it
// down: one named as a metafile (compressed ones among them) is told apart.
int unreadableFormat(bool metafileName, std::string* message) {
    if (metafileName) return fail(BITMAP_METAFILE, scan::LoadError::Metafile, message, kNoMetafileHeader);
    return fail(BITMAP_UNKNOWN_FORMAT, scan::LoadError::UnknownFormat, message);
}

// Up to limit + 1 bytes of device, in chunks: asked for limit + 1 bytes at
// once, the device would fill a buffer of that size first.
QByteArray readAtMost(QIODevice& device, qint64 limit) {
    constexpr qint64 kChunkBytes = 64 * 1024;
    QByteArray bytes;
    while (bytes.size() <= limit) {
        const QByteArray chunk = device.read(kChunkBytes);
        if (chunk.isEmpty()) break;
        bytes += chunk;
    }
    return bytes;
}

// Reads the EMF or WMF on device whole and draws it.
int loadMetafile(QIODevice& device, std::unique_ptr<Bitmap>& bitmap, std::string* message) {
    const QByteArray bytes = readAtMost(device, metafile::kMaxMetafileBytes);
    if (bytes.size() > metafile::kMaxMetafileBytes) {
        return fail(BITMAP_METAFILE, scan::LoadError::Metafile, message,
                    "larger than " + std::to_string(metafile::kMaxMetafileBytes / kBytesPerMiB) + " MiB");
    }
    metafile::Drawing drawing = metafile::drawMetafile(bytes);
    if (drawing.outOfMemory) return fail(BITMAP_NO_MEMORY, scan::LoadError::NoMemory, message);
    if (drawing.image.isNull()) return fail(BITMAP_METAFILE, scan::LoadError::Metafile, message, drawing.failure);
    bitmap = std::make_unique<Bitmap>(std::move(drawing.image));
    return BITMAP_OK;
}

int decode(QImageReader& reader, std::unique_ptr<Bitmap>& bitmap, std::string* message) {
    const QSize size = reader.size();
    if (size.isValid() && overLimit(size)) {
        return fail(BITMAP_OVER_LIMIT, overLimitText(size), message);
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        return fail(BITMAP_DAMAGED, scan::LoadError::Damaged, message, reader.errorString().toStdString());
    }
    // Some formats (MNG, for one) tell their size only by decoding: hold the
    // decoded picture to the same limit before it is kept and converted.
    if (overLimit(image.size())) {
        return fail(BITMAP_OVER_LIMIT, overLimitText(image.size()), message);
    }
    bitmap = std::make_unique<Bitmap>(std::move(image));
    return BITMAP_OK;
}

// QRgb holds 0xffRRGGBB, so Format_RGB32 lies in memory as blue, green, red,
// 0xff on a little-endian machine; elsewhere the red and blue bytes of the
// byte-ordered RGBX format are swapped into place.
QImage colourBlock(const QImage& image) {
    if constexpr (std::endian::native == std::endian::little) {
        return image.convertToFormat(QImage::Format_RGB32);
    } else {
        return image.convertToFormat(QImage::Format_RGBX8888).rgbSwapped();
    }
}

// The reader Qt has without a plugin for a file starting with head, by its
// name; nullptr for any other file.
const char* builtInFormatOf(const QByteArray& head) {
    const std::string_view start(head.constData(), static_cast<std::size_t>(head.size()));
    for (const BuiltInFormat& format : kBuiltInFormats) {
        if (start.starts_with(format.magic)) return format.name;
    }
    return nullptr;
}

// A second guard behind the size check in decode, for readers that learn an
// image's size only while decoding it. Readers of 16-bit channels decode into
// 8 bytes a pixel before the conversion, hence the room above the limit.
void limitAllocation(QImageReader& reader) {
    reader.setAllocationLimit(kReaderAllocationFactor * scan::kImageAllocationLimitMiB);
}

// Decodes the open device; metafileName says whether its name ends like a metafile's.
int loadFromDevice(QIODevice& device, bool metafileName, std::unique_ptr<Bitmap>& bitmap, std::string* message) {
    try {
        const QByteArray head = device.peek(kSniffBytes);
        if (const char* format = builtInFormatOf(head)) {
            QImageReader builtIn(&device, format);
            builtIn.setAutoDetectImageFormat(false);
            limitAllocation(builtIn);
            // Its reader only peeks at the device to turn a file down.
            if (builtIn.canRead()) return decode(builtIn, bitmap, message);
        }
        if (metafile::looksLikeMetafile(head)) return loadMetafile(device, bitmap, message);
        QImageReader reader(&device);
        limitAllocation(reader);
        if (!reader.canRead()) return unreadableFormat(metafileName, message);
        return decode(reader, bitmap, message);
    } catch (const std::bad_alloc&) {
        bitmap.reset();
        return fail(BITMAP_NO_MEMORY, scan::LoadError::NoMemory, message);
    }
}

// The greys of the 256 pixel values of an 8-bit image of a colour table or of
// grey levels, each converted exactly as in a whole picture: a one-row image
// of every value, with the same table and colour space, made into 32-bit
// colour and then into luma.
bool greysOfValues(const QImage& image, std::array<std::uint8_t, kPixelValues>& greys) {
    QImage values(static_cast<int>(kPixelValues), 1, image.format());
    if (values.isNull()) return false;
    if (image.format() == QImage::Format_Indexed8) values.setColorTable(image.colorTable());
    values.setColorSpace(image.colorSpace());
    std::uint8_t* row = values.scanLine(0);
    for (std::size_t v = 0; v < kPixelValues; ++v) row[v] = static_cast<std::uint8_t>(v);
    const QImage block = colourBlock(values);
    if (block.isNull()) return false;
    const std::uint8_t* pixel = block.constBits();
    for (std::size_t v = 0; v < kPixelValues; ++v, pixel += kBytesPerColourPixel) {
        greys[v] = lumaOf(pixel[kRedByte], pixel[kGreenByte], pixel[kBlueByte]);
    }
    return true;
}

// Most photographs and scans are stored with a colour table or as grey
// levels: their greys are looked up per pixel, without a 32-bit copy of the
// whole picture. False when the image is of another kind (or has an index
// outside its table), for the conversion through 32-bit colour.
bool convertByValue(const QImage& source, GreyImage& grey, bool& converted) {
    converted = false;
    QImage image = source;
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB) {
        image = source.convertToFormat(QImage::Format_Indexed8);
    }
    const bool indexed = image.format() == QImage::Format_Indexed8;
    if (!indexed && image.format() != QImage::Format_Grayscale8) return false;
    std::array<std::uint8_t, kPixelValues> greys{};
    if (!greysOfValues(image, greys)) return false;
    const auto width = static_cast<std::uint32_t>(image.width());
    const auto height = static_cast<std::uint32_t>(image.height());
    const std::size_t tableSize = indexed ? static_cast<std::size_t>(image.colorCount()) : kPixelValues;
    const std::size_t size = static_cast<std::size_t>(width) * height;
    std::unique_ptr<std::uint8_t[]> pixels(new (std::nothrow) std::uint8_t[size == 0 ? 1 : size]);
    if (!pixels) return true;
    for (std::uint32_t y = 0; y < height; ++y) {
        const uchar* row = image.constScanLine(static_cast<int>(y));
        std::uint8_t* target = pixels.get() + static_cast<std::size_t>(y) * width;
        for (std::uint32_t x = 0; x < width; ++x) {
            if (row[x] >= tableSize) return false;
            target[x] = greys[row[x]];
        }
    }
    grey.clear();
    grey.pixels = pixels.release();
    grey.width = width;
    grey.height = height;
    grey.maxValue = kWhiteGrey;
    converted = true;
    return true;
}

}  // namespace

int LoadImageFile(const QString& path, std::unique_ptr<Bitmap>& bitmap, std::string* message) {
    bitmap.reset();
    const QFileInfo info(path);
    if (!info.exists()) return fail(BITMAP_FILE_NOT_FOUND, scan::LoadError::NoSuchFile, message);
    if (info.isDir()) return fail(BITMAP_CANNOT_OPEN, scan::LoadError::Folder, message);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(BITMAP_CANNOT_OPEN, scan::LoadError::CannotOpen, message, file.errorString().toStdString());
    }
    if (!file.isSequential() && file.size() == 0) return fail(BITMAP_EMPTY_FILE, scan::LoadError::EmptyFile, message);
    return loadFromDevice(file, hasMetafileSuffix(info), bitmap, message);
}

int LoadImageData(const QByteArray& bytes, std::unique_ptr<Bitmap>& bitmap, std::string* message) {
    bitmap.reset();
    if (bytes.isEmpty()) return fail(BITMAP_EMPTY_FILE, scan::LoadError::EmptyInput, message);
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return fail(BITMAP_CANNOT_OPEN, scan::LoadError::CannotReadData, message);
    return loadFromDevice(buffer, false, bitmap, message);
}

bool ConvertToGrey(const Bitmap& bitmap, GreyImage& grey) {
    const QImage& image = bitmap.image();
    if (image.isNull()) return false;
    try {
        bool converted = false;
        if (convertByValue(image, grey, converted)) return converted;
        const QImage block = colourBlock(image);
        if (block.isNull()) return false;
        return convertColourBlockToGrey(block.constBits(), static_cast<std::size_t>(block.bytesPerLine()),
                                        bitmap.width(), bitmap.height(), grey);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace vantry
