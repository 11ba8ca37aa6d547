/*
 * Writes small pictures into a temporary folder, or builds damaged and oversized ones byte by
 * byte, and checks what the bitmap loader and the grey conversion make of them. A good file goes
 * through LoadImageFile into a Bitmap and on through ConvertToGrey, and its greys are then
 * compared with the known colours. A bad one must give a status, a message and a null bitmap. The
 * tables formatCases and failureCases serve both the file tests and the in-memory test, so a new
 * row is checked on both routes unless the latter skips it.
 */
#include "app/win/platform/bitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <QByteArray>
#include <QColor>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include "scan/grey_conversion.h"

namespace vantry {
namespace {

// Four quadrants of known colours; the tests read back each quadrant's centre.
struct Quadrant {
    QColor colour;
    // In pixels. quadrantImage paints 16 columns and 12 rows to either side, so the quadrant at
    // (16, 12) covers x 0 to 31 and y 0 to 23.
    int centreX;
    int centreY;
};
// Four quadrants of 32 x 24 tile this size exactly. A change here needs new centres and new
// half-sizes in quadrantImage as well.
constexpr int kSampleWidth = 64;
constexpr int kSampleHeight = 48;
// The order is also the GIF palette: quadrantGif writes a quadrant's position in this table as the
// pixel's code, and its header announces four colours.
const Quadrant quadrants[] = {
    {QColor(255, 255, 255), 16, 12},
    {QColor(0, 0, 0), 48, 12},
    {QColor(255, 0, 0), 16, 36},
    {QColor(128, 128, 128), 48, 36},
};

QImage quadrantImage() {
    QImage image(kSampleWidth, kSampleHeight, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so these loops must reach every one; they do because
    // the quadrants tile the sample.
    for (const Quadrant& q : quadrants) {
        for (int y = q.centreY - 12; y < q.centreY + 12; ++y) {
            for (int x = q.centreX - 16; x < q.centreX + 16; ++x) image.setPixelColor(x, y, q.colour);
        }
    }
    return image;
}

// Takes the grey from lumaOf itself, so a comparison with it tests that the colours arrive intact,
// not the weights. The literal greys of pixelFormatCases pin those.
std::uint8_t expectedGrey(const QColor& c) {
    return lumaOf(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                  static_cast<std::uint8_t>(c.blue()));
}

// A file that cannot be opened gives an empty array, just as an empty file does.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE needs a void function and returns from this helper alone: after a failed open the
// test goes on, already marked as failed.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Shifts instead of copying memory, so the host's byte order plays no part. Bytes beyond size are
// dropped: littleEndian(64, 2) gives 40 00.
QByteArray littleEndian(quint32 value, int size) {
    QByteArray bytes;
    for (int i = 0; i < size; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
}

// Qt reads GIF but does not write it: a minimal encoder for the four-colour
// sample. Every code is a 3-bit literal and a clear code follows each pair,
// so the decoder's table never grows past 3-bit codes.
QByteArray quadrantGif() {
    // A minimum code size of 2 makes 0 to 3 the literals, 4 the clear code and 5 the end code, and
    // codes start at 2 + 1 = 3 bits.
    constexpr int kClearCode = 4;
    constexpr int kEndCode = 5;
    constexpr int kCodeBits = 3;
    const QImage image = quadrantImage();
    QByteArray codes;  // packed least significant bit first
    std::uint32_t pending = 0;
    int pendingBits = 0;
    // Places the code above the bits still waiting, then moves out whole bytes. At most 7 bits
    // wait between calls, so pending stays within 10. The first codes, 4, 0 and 0, make 9 bits:
    // the byte 0x04 goes out and one zero bit waits.
    auto put = [&](int code) {
        pending |= static_cast<std::uint32_t>(code) << pendingBits;
        pendingBits += kCodeBits;
        while (pendingBits >= 8) {
            codes.append(static_cast<char>(pending & 0xFF));
            pending >>= 8;
            pendingBits -= 8;
        }
    };
    int index = 0;
    for (int y = 0; y < kSampleHeight; ++y) {
        for (int x = 0; x < kSampleWidth; ++x, ++index) {
            // After a clear the first literal adds no table entry and the second adds entry 6.
            // Entry 7, the one that would bring 4-bit codes, is not reached.
            if (index % 2 == 0) put(kClearCode);
            // The search needs no bound: quadrantImage gives each pixel one of these colours, so a
            // match is certain.
            int colour = 0;
            while (quadrants[colour].colour.rgb() != image.pixel(x, y)) ++colour;
            put(colour);
        }
    }
    put(kEndCode);
    // The 3072 literals, 1536 clear codes and one end code take 13827 bits: 1728 whole bytes and 3
    // bits, which go out here padded with zeros.
    if (pendingBits > 0) codes.append(static_cast<char>(pending & 0xFF));

    QByteArray gif("GIF89a");
    // The explicit length keeps the zero bytes, at which a plain literal would end. The flags byte
    // before them gives the number of palette entries, so it must agree with the colours written
    // next.
    gif += littleEndian(kSampleWidth, 2) + littleEndian(kSampleHeight, 2) + QByteArray("\x91\x00\x00", 3);
    for (const Quadrant& q : quadrants) {
        gif += static_cast<char>(q.colour.red());
        gif += static_cast<char>(q.colour.green());
        gif += static_cast<char>(q.colour.blue());
    }
    // The image sits at 0, 0 and is as large as the screen, so its pixels cover the whole picture.
    gif += ',' + littleEndian(0, 4) + littleEndian(kSampleWidth, 2) + littleEndian(kSampleHeight, 2);
    gif += QByteArray("\x00\x02", 2);  // no local table; minimum code size 2
    // GIF data comes in blocks of at most 255 bytes, each behind its length. The 1729 bytes here
    // make six full blocks and one of 199; the zero byte after the loop ends the list.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif += static_cast<char>(block.size());
        gif += block;
    }
    gif += QByteArray("\x00;", 2);
    return gif;
}

// Each test has its own folder, removed together with the fixture, so the fixed file names cannot
// clash between tests.
class BitmapTest : public testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

// The format goes to QImageWriter, except "gif", which the tests answer with quadrantGif.
struct FormatCase {
    const char* format;  // Qt's writer name
    const char* fileName;
    int tolerance;  // lossy formats shift colours a little
};

const FormatCase formatCases[] = {
    {"png", "sample.png", 0},  {"jpeg", "sample.jpg", 4}, {"gif", "sample.gif", 0},
    {"bmp", "sample.bmp", 0},  {"tiff", "sample.tif", 0}, {"webp", "sample.webp", 4},
    {"png", "png-named.jpg", 0},  // the content decides, not the name
};

TEST_F(BitmapTest, EveryListedFormatLoadsAndConverts) {
    for (const FormatCase& c : formatCases) {
        SCOPED_TRACE(c.fileName);
        if (QByteArray(c.format) == "gif") {
            writeBytes(path(c.fileName), quadrantGif());
        } else {
            // Going out of scope closes the writer's file before the loader opens it.
            QImageWriter writer(path(c.fileName), c.format);
            writer.setQuality(100);
            ASSERT_TRUE(writer.write(quadrantImage())) << writer.errorString().toStdString();
        }

        std::unique_ptr<Bitmap> bitmap;
        std::string message;
        ASSERT_EQ(LoadImageFile(path(c.fileName), bitmap, &message), BITMAP_OK) << message;
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->width(), std::uint32_t{kSampleWidth});
        EXPECT_EQ(bitmap->height(), std::uint32_t{kSampleHeight});

        GreyImage grey;
        ASSERT_TRUE(ConvertToGrey(*bitmap, grey));
        ASSERT_EQ(grey.width, std::uint32_t{kSampleWidth});
        ASSERT_EQ(grey.height, std::uint32_t{kSampleHeight});
        EXPECT_EQ(grey.maxValue, 255);
        // The centres lie at least 12 pixels from the edges between colours, where a lossy format
        // mixes neighbours.
        for (const Quadrant& q : quadrants) {
            const int actual = grey.at(q.centreX, q.centreY);
            EXPECT_NEAR(actual, expectedGrey(q.colour), c.tolerance) << "at " << q.centreX << "," << q.centreY;
        }
    }
}

// The CRC of a PNG chunk, over its type and data.
quint32 pngCrc(const QByteArray& typeAndData) {
    // CRC-32 bit by bit with the reflected polynomial: it starts from all ones and is inverted at
    // the end.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : typeAndData) {
        // char may be signed. Without the cast 0x89 would become 0xFFFFFF89 and disturb the upper
        // 24 bits.
        crc ^= static_cast<quint8>(byte);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, which applies
        // the polynomial without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian32(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// The length counts the data alone, while the CRC covers the type too.
QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    return bigEndian32(static_cast<quint32>(data.size())) + type + data + bigEndian32(pngCrc(type + data));
}

// A valid PNG header and a little compressed data claiming the given size.
QByteArray pngClaiming(quint32 width, quint32 height) {
    // The header alone carries the claimed size. The data is 1000 zero bytes whatever it says, so
    // the file stays tiny while 100000 x 100000 grey pixels would need 10^10 bytes.
    QByteArray header = bigEndian32(width) + bigEndian32(height);
    header += QByteArray("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
    const QByteArray data = qCompress(QByteArray(1000, '\0')).mid(4);  // zlib stream without Qt's size prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", data) +
           pngChunk("IEND", {});
}

// The size appears twice, for the screen and for the image, in 2 bytes each, so 65535 is the
// largest claim possible. Even at one byte a pixel that square takes about 4 GiB.
QByteArray gifClaiming(quint32 width, quint32 height) {
    return QByteArray("GIF89a") + littleEndian(width, 2) + littleEndian(height, 2) + QByteArray("\x00\x00\x00", 3) +
           QByteArray(",\0\0\0\0", 5) + littleEndian(width, 2) + littleEndian(height, 2) + QByteArray("\x00\x02\x02\x4c\x01\x00;", 7);
}

// The first half of a real PNG keeps the signature and header, so the format is recognised and the
// failure comes from the picture data.
QByteArray truncatedPng() {
    const QImage image = quadrantImage().scaled(400, 300);
    QTemporaryDir dir;
    const QString file = dir.filePath("whole.png");
    image.save(file, "png");
    const QByteArray whole = fileBytes(file);
    return whole.left(whole.size() / 2);
}

// An enhanced metafile's header record: type 1, size, bounds, then " EMF".
QByteArray emfHeader() {
    // The parts add up to the 108 bytes claimed: 4 + 4 + 32 + 4 + 64. The 32 zero bytes are the
    // bounds and the frame, hence the "frame is empty" message.
    QByteArray bytes = littleEndian(1, 4) + littleEndian(108, 4) + QByteArray(32, '\0') + QByteArray(" EMF");
    return bytes + QByteArray(64, '\0');
}

struct FailureCase {
    const char* name;
    const char* fileName;
    std::function<QByteArray()> content;  // no content: the file is not created
    int status;
    const char* messagePart;
};

// The in-memory test skips rows without content and rows whose name starts with "junk named". A
// new row that fails only because of its file name needs that prefix.
const FailureCase failureCases[] = {
    {"missing file", "missing.png", nullptr, BITMAP_FILE_NOT_FOUND, "no such file"},
    {"zero-byte file", "empty.png", [] { return QByteArray(); }, BITMAP_EMPTY_FILE, "empty"},
    {"text named .png", "notes.png", [] { return QByteArray("just some text\nin a file\n"); },
     BITMAP_UNKNOWN_FORMAT, "not an image"},
    {"truncated PNG", "truncated.png", truncatedPng, BITMAP_DAMAGED, "truncated"},
    {"PNG claiming 100000 x 100000", "bomb.png", [] { return pngClaiming(100000, 100000); }, BITMAP_OVER_LIMIT,
     "100000 x 100000 pixels"},
    {"GIF claiming 65535 x 65535", "bomb.gif", [] { return gifClaiming(65535, 65535); }, BITMAP_OVER_LIMIT,
     "limit of 512 MiB"},
    // 145 bytes of MNG that decode to 75 x 2435584 pixels: the size is known
    // only after decoding, so the limit applies to the decoded picture.
    {"MNG named .png growing past the limit", "grows.png",
     [] {
         return QByteArray::fromBase64(
             "ik1ORw0KGgoAAAANSUhEUgAAAEsAJSoACAAAAADejfnJAAAACXBIWXMAAA9hAAAPYQGoP6dpAAAAQ0lEQVRIie3WMQ4AIAhD0db7"
             "31mXGgc3gov5JBBgeGHEU20x+iismmVJlp3c9WxTdXeZ3txxenp6hYJ6hVUO869+YS3CdwJ1fLijWQAAAABJRU5ErkJggg==");
     },
     BITMAP_OVER_LIMIT, "75 x 2435584 pixels"},
    {"enhanced metafile without a frame", "drawing.emf", emfHeader, BITMAP_METAFILE,
     "the EMF or WMF metafile cannot be read (its frame is empty)"},
    {"placeable Windows metafile", "drawing.bin", [] { return QByteArray("\xD7\xCD\xC6\x9A", 4) + QByteArray(40, '\0'); },
     BITMAP_METAFILE, "the EMF or WMF metafile cannot be read (a damaged header)"},
    {"junk named .wmf", "drawing.wmf", [] { return QByteArray(100, 'x'); }, BITMAP_METAFILE,
     "the EMF or WMF metafile cannot be read (no EMF or WMF header)"},
};

TEST_F(BitmapTest, BadFilesGiveAStatusAndAClearMessage) {
    for (const FailureCase& c : failureCases) {
        SCOPED_TRACE(c.name);
        if (c.content) writeBytes(path(c.fileName), c.content());
        // Starts from a bitmap already held, so the null check below proves that a failure clears
        // it.
        auto bitmap = std::make_unique<Bitmap>(quadrantImage());
        std::string message;
        EXPECT_EQ(LoadImageFile(path(c.fileName), bitmap, &message), c.status);
        EXPECT_EQ(bitmap, nullptr);
        EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
    }
}

// The path exists, so the status must be the one for a file that cannot be opened, not the one for
// a missing file.
TEST_F(BitmapTest, AFolderIsNotAnImage) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.png"));
    std::unique_ptr<Bitmap> bitmap;
    EXPECT_EQ(LoadImageFile(path("folder.png"), bitmap), BITMAP_CANNOT_OPEN);
}

struct PixelFormatCase {
    const char* name;
    QImage::Format format;
    QColor colour;
    std::uint8_t grey;
};

// With the usual weights 0.299, 0.587 and 0.114, (200, 100, 50) is 59.8 + 58.7 + 5.7 = 124.2,
// stored as 124, and pure blue is 29.
const PixelFormatCase pixelFormatCases[] = {
    {"32-bit colour", QImage::Format_RGB32, QColor(200, 100, 50), 124},
    {"with alpha", QImage::Format_ARGB32, QColor(200, 100, 50), 124},
    {"24-bit colour", QImage::Format_RGB888, QColor(0, 0, 255), 29},
    {"8-bit grey", QImage::Format_Grayscale8, QColor(77, 77, 77), 77},
    {"palette", QImage::Format_Indexed8, QColor(200, 100, 50), 124},
};

TEST_F(BitmapTest, ConversionReadsEveryPixelFormatAsColour) {
    for (const PixelFormatCase& c : pixelFormatCases) {
        SCOPED_TRACE(c.name);
        // QImage pads rows to 4 bytes: five pixels take 15 of 16 bytes in 24-bit colour and 5 of 8
        // in grey. A conversion that ignored the row stride would read padding as pixels.
        QImage image(5, 3, c.format);
        // An indexed picture stores table positions. The colour is entry 1 and entry 0 differs
        // from it, so taking the wrong entry, or the index itself as grey, fails.
        if (c.format == QImage::Format_Indexed8) {
            image.setColorTable({qRgb(10, 20, 30), c.colour.rgb()});
            image.fill(1u);
        } else {
            image.fill(c.colour);
        }
        GreyImage grey;
        ASSERT_TRUE(ConvertToGrey(Bitmap(image), grey));
        ASSERT_EQ(grey.width, 5u);
        ASSERT_EQ(grey.height, 3u);
        for (std::uint32_t i = 0; i < 15; ++i) EXPECT_EQ(grey.pixels[i], c.grey) << "pixel " << i;
    }
}

// Pictures of a colour table or grey levels are converted by looking up each
// value's grey: every value, under a table with alpha and under a colour
// space, gives the grey the 32-bit colour copy of the picture gives.
TEST_F(BitmapTest, TableAndGreyPicturesConvertAsTheirColourCopies) {
    QImage palette(256, 2, QImage::Format_Indexed8);
    QList<QRgb> table;
    // 7, 13, 29 and 3 are odd, so modulo 256 each channel, alpha included, runs through every
    // value once, in an order of its own.
    for (int i = 0; i < 256; ++i) table.push_back(qRgba((i * 7) % 256, (i * 13) % 256, (i * 29) % 256, (i * 3) % 256));
    palette.setColorTable(table);
    QImage levels(256, 2, QImage::Format_Grayscale8);
    QImage profiled = levels;
    profiled.setColorSpace(QColorSpace::SRgbLinear);
    for (QImage* image : {&palette, &levels, &profiled}) {
        // Row 0 counts up and row 1 down, so each value occurs once in either row and swapped rows
        // would show.
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 256; ++x) image->scanLine(y)[x] = static_cast<uchar>(y == 0 ? x : 255 - x);
        }
    }
    // 37 pixels fill four bytes and 5 bits of a fifth, so the conversion has to stop inside a
    // byte.
    QImage mono(37, 3, QImage::Format_Mono);
    mono.setColorTable({qRgb(250, 240, 230), qRgb(20, 40, 60)});
    mono.fill(0u);
    for (int x = 0; x < 37; x += 3) mono.setPixel(x, 1, 1u);
    for (const QImage& image : {palette, levels, profiled, mono}) {
        SCOPED_TRACE(image.format());
        const QImage colour = image.convertToFormat(QImage::Format_RGB32);
        GreyImage expected;
        ASSERT_TRUE(convertColourBlockToGrey(colour.constBits(), static_cast<std::size_t>(colour.bytesPerLine()),
                                             static_cast<std::uint32_t>(colour.width()),
                                             static_cast<std::uint32_t>(colour.height()), expected));
        GreyImage grey;
        ASSERT_TRUE(ConvertToGrey(Bitmap(image), grey));
        ASSERT_EQ(grey.width, expected.width);
        ASSERT_EQ(grey.height, expected.height);
        EXPECT_EQ(grey.maxValue, expected.maxValue);
        for (std::size_t i = 0; i < std::size_t{grey.width} * grey.height; ++i) {
            // Fatal, so the first wrong pixel ends the test instead of hundreds being listed.
            ASSERT_EQ(grey.pixels[i], expected.pixels[i]) << "pixel " << i;
        }
    }
}

// A palette picture with an index past its table (a damaged file) still
// converts as its colour copy does.
TEST_F(BitmapTest, AnIndexPastThePaletteConvertsAsTheColourCopy) {
    QImage image(4, 1, QImage::Format_Indexed8);
    image.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 50)});
    // Indices 2 and 3 lie past the two-entry table. They are written as raw bytes because setPixel
    // refuses an index outside the table.
    for (int x = 0; x < 4; ++x) image.scanLine(0)[x] = static_cast<uchar>(x);
    const QImage colour = image.convertToFormat(QImage::Format_RGB32);
    GreyImage expected;
    ASSERT_TRUE(convertColourBlockToGrey(colour.constBits(), static_cast<std::size_t>(colour.bytesPerLine()), 4, 1,
                                         expected));
    GreyImage grey;
    ASSERT_TRUE(ConvertToGrey(Bitmap(image), grey));
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(grey.pixels[i], expected.pixels[i]) << "pixel " << i;
}

TEST_F(BitmapTest, AnEmptyBitmapLeavesTheGreyImageAlone) {
    GreyImage grey;
    grey.allocate(2, 2);
    // A failed conversion that allocated anew would change this pointer even if the size stayed
    // the same.
    const std::uint8_t* before = grey.pixels;
    EXPECT_FALSE(ConvertToGrey(Bitmap(QImage()), grey));
    EXPECT_EQ(grey.pixels, before);
    EXPECT_EQ(grey.width, 2u);
}

// Standard input reaches the loader as bytes: they load as the same bytes in
// a file do, except where only a file's name tells a metafile.
TEST_F(BitmapTest, BytesInMemoryLoadAsTheFileWould) {
    for (const FormatCase& c : formatCases) {
        SCOPED_TRACE(c.fileName);
        if (QByteArray(c.format) == "gif") {
            writeBytes(path(c.fileName), quadrantGif());
        } else {
            // Default quality will do here: the two loads are compared with each other, not with
            // the original colours.
            ASSERT_TRUE(QImageWriter(path(c.fileName), c.format).write(quadrantImage()));
        }
        std::unique_ptr<Bitmap> fromFile;
        std::unique_ptr<Bitmap> fromBytes;
        std::string message;
        ASSERT_EQ(LoadImageFile(path(c.fileName), fromFile), BITMAP_OK);
        ASSERT_EQ(LoadImageData(fileBytes(path(c.fileName)), fromBytes, &message), BITMAP_OK) << message;
        EXPECT_EQ(fromBytes->image(), fromFile->image());
    }
    for (const FailureCase& c : failureCases) {
        if (!c.content || QByteArray(c.name).startsWith("junk named")) continue;
        SCOPED_TRACE(c.name);
        auto bitmap = std::make_unique<Bitmap>(quadrantImage());
        std::string message;
        EXPECT_EQ(LoadImageData(c.content(), bitmap, &message), c.status);
        EXPECT_EQ(bitmap, nullptr);
        EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace vantry
