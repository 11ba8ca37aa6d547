// The command's own PNG reader against the Qt loader: on every kind of PNG
// file it either declines the file or gives exactly the Qt loader's greys.
// Its direct decoder against libpng: it takes the plain kinds and gives
// libpng's greys, and leaves everything else, damage included, to libpng.
#include "cli/png_file.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <zlib.h>

#include <array>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QColorSpace>
#include <QTemporaryDir>

#include "app/win/platform/bitmap.h"
#include "cli/png_fast.h"

namespace vantry::test {
namespace {

constexpr png_uint_32 kWidth = 37;  // not a whole number of bytes at any packed depth
constexpr png_uint_32 kHeight = 23;

enum class Damage { None, Truncated, FlippedImageByte, NoFinalChecksum, BadImageChecksum, BadGammaChecksum };

struct PngCase {
    const char* name;
    int colourType;
    int bitDepth;
    bool expectRead;  // the kinds most files are: reading them here is what saves Qt's start
    bool expectDirect;  // read by the direct decoder, not left to libpng
    int filters = PNG_ALL_FILTERS;  // the row filters the writer may choose from
    bool noisy = false;  // samples of four levels in no order: Paeth's ties between neighbours decide
    int paletteSize = 0;
    int transparentEntries = 0;               // tRNS alpha values of a palette
    std::optional<std::uint16_t> transparentLevel = std::nullopt;  // tRNS of a grey or colour image
    bool interlaced = false;
    bool gamma = false;           // gAMA
    bool chromaticities = false;  // cHRM, primaries far from sRGB's
    bool srgb = false;            // sRGB
    bool iccProfile = false;      // iCCP
    Damage damage = Damage::None;
};

constexpr int kGrey = PNG_COLOR_TYPE_GRAY;
constexpr int kGreyAlpha = PNG_COLOR_TYPE_GRAY_ALPHA;
constexpr int kRgb = PNG_COLOR_TYPE_RGB;
constexpr int kRgba = PNG_COLOR_TYPE_RGB_ALPHA;
constexpr int kPalette = PNG_COLOR_TYPE_PALETTE;

// What a case leaves out, its file lacks.
const PngCase kCases[] = {
    {.name = "grey 8-bit", .colourType = kGrey, .bitDepth = 8, .expectRead = true, .expectDirect = true},
    {.name = "grey 1-bit", .colourType = kGrey, .bitDepth = 1, .expectRead = true, .expectDirect = true},
    {.name = "grey 2-bit", .colourType = kGrey, .bitDepth = 2, .expectRead = true, .expectDirect = true},
    {.name = "grey 4-bit", .colourType = kGrey, .bitDepth = 4, .expectRead = true, .expectDirect = true},
    {.name = "grey 16-bit", .colourType = kGrey, .bitDepth = 16, .expectRead = false, .expectDirect = false},
    {.name = "grey 8-bit with a transparent level", .colourType = kGrey, .bitDepth = 8, .expectRead = true,
     .expectDirect = false, .transparentLevel = 77},
    {.name = "grey 4-bit with a transparent level", .colourType = kGrey, .bitDepth = 4, .expectRead = true,
     .expectDirect = false, .transparentLevel = 9},
    {.name = "grey 1-bit, black transparent", .colourType = kGrey, .bitDepth = 1, .expectRead = true,
     .expectDirect = false, .transparentLevel = 0},
    {.name = "grey 1-bit, white transparent", .colourType = kGrey, .bitDepth = 1, .expectRead = true,
     .expectDirect = false, .transparentLevel = 1},
    {.name = "grey 2-bit with a transparent level", .colourType = kGrey, .bitDepth = 2, .expectRead = true,
     .expectDirect = false, .transparentLevel = 2},
    {.name = "grey and alpha 8-bit", .colourType = kGreyAlpha, .bitDepth = 8, .expectRead = true, .expectDirect = true},
    {.name = "grey and alpha 16-bit", .colourType = kGreyAlpha, .bitDepth = 16, .expectRead = false,
     .expectDirect = false},
    {.name = "RGB 8-bit", .colourType = kRgb, .bitDepth = 8, .expectRead = true, .expectDirect = true},
    {.name = "RGB 8-bit with a transparent colour", .colourType = kRgb, .bitDepth = 8, .expectRead = true,
     .expectDirect = true, .transparentLevel = 120},
    {.name = "RGB 16-bit", .colourType = kRgb, .bitDepth = 16, .expectRead = false, .expectDirect = false},
    {.name = "RGBA 8-bit", .colourType = kRgba, .bitDepth = 8, .expectRead = true, .expectDirect = true},
    {.name = "RGBA 16-bit", .colourType = kRgba, .bitDepth = 16, .expectRead = false, .expectDirect = false},
    {.name = "palette 8-bit", .colourType = kPalette, .bitDepth = 8, .expectRead = true, .expectDirect = true,
     .paletteSize = 256},
    {.name = "palette 8-bit, indices past its end", .colourType = kPalette, .bitDepth = 8, .expectRead = true,
     .expectDirect = true, .paletteSize = 100},
    {.name = "palette 8-bit with transparency", .colourType = kPalette, .bitDepth = 8, .expectRead = true,
     .expectDirect = true, .paletteSize = 256, .transparentEntries = 40},
    {.name = "palette 4-bit", .colourType = kPalette, .bitDepth = 4, .expectRead = true, .expectDirect = true,
     .paletteSize = 16},
    {.name = "palette 4-bit, indices past its end", .colourType = kPalette, .bitDepth = 4, .expectRead = true,
     .expectDirect = true, .paletteSize = 5, .transparentEntries = 3},
    {.name = "palette 2-bit", .colourType = kPalette, .bitDepth = 2, .expectRead = true, .expectDirect = true,
     .paletteSize = 4, .transparentEntries = 1},
    {.name = "palette 1-bit", .colourType = kPalette, .bitDepth = 1, .expectRead = true, .expectDirect = true,
     .paletteSize = 2},
    {.name = "palette 1-bit of one colour", .colourType = kPalette, .bitDepth = 1, .expectRead = true,
     .expectDirect = true, .paletteSize = 1},
    {.name = "palette 1-bit with transparency", .colourType = kPalette, .bitDepth = 1, .expectRead = true,
     .expectDirect = true, .paletteSize = 2, .transparentEntries = 2},
    {.name = "grey 8-bit interlaced", .colourType = kGrey, .bitDepth = 8, .expectRead = true, .expectDirect = false,
     .interlaced = true},
    {.name = "grey 1-bit interlaced", .colourType = kGrey, .bitDepth = 1, .expectRead = true, .expectDirect = false,
     .interlaced = true},
    {.name = "RGB 8-bit interlaced", .colourType = kRgb, .bitDepth = 8, .expectRead = true, .expectDirect = false,
     .interlaced = true},
    {.name = "palette 4-bit interlaced", .colourType = kPalette, .bitDepth = 4, .expectRead = true,
     .expectDirect = false, .paletteSize = 16, .interlaced = true},
    // What image editors write: gamma and primaries, an sRGB mark, a profile.
    {.name = "grey 8-bit with gamma", .colourType = kGrey, .bitDepth = 8, .expectRead = true, .expectDirect = true,
     .gamma = true},
    {.name = "grey 8-bit with gamma and primaries", .colourType = kGrey, .bitDepth = 8, .expectRead = true,
     .expectDirect = true, .gamma = true, .chromaticities = true},
    {.name = "grey 1-bit with gamma and primaries", .colourType = kGrey, .bitDepth = 1, .expectRead = true,
     .expectDirect = true, .gamma = true, .chromaticities = true},
    {.name = "grey 4-bit with gamma", .colourType = kGrey, .bitDepth = 4, .expectRead = true, .expectDirect = true,
     .gamma = true},
    {.name = "RGB 8-bit with gamma and primaries", .colourType = kRgb, .bitDepth = 8, .expectRead = true,
     .expectDirect = true, .gamma = true, .chromaticities = true},
    {.name = "RGBA 8-bit with gamma", .colourType = kRgba, .bitDepth = 8, .expectRead = true, .expectDirect = true,
     .gamma = true},
    {.name = "palette 8-bit with gamma and primaries", .colourType = kPalette, .bitDepth = 8, .expectRead = true,
     .expectDirect = true, .paletteSize = 256, .transparentEntries = 12, .gamma = true, .chromaticities = true},
    {.name = "grey 8-bit marked sRGB", .colourType = kGrey, .bitDepth = 8, .expectRead = true, .expectDirect = true,
     .srgb = true},
    {.name = "RGB 8-bit marked sRGB", .colourType = kRgb, .bitDepth = 8, .expectRead = true, .expectDirect = true,
     .srgb = true},
    {.name = "RGB 8-bit with a colour profile", .colourType = kRgb, .bitDepth = 8, .expectRead = true,
     .expectDirect = true, .iccProfile = true},
    {.name = "palette 8-bit with a colour profile", .colourType = kPalette, .bitDepth = 8, .expectRead = true,
     .expectDirect = true, .paletteSize = 256, .iccProfile = true},
    // Each row filter alone, at every pixel size: 1 byte (and packed), 2, 3, 4.
    {.name = "grey 8-bit, Sub filter", .colourType = kGrey, .bitDepth = 8, .expectRead = true, .expectDirect = true,
     .filters = PNG_FILTER_SUB, .noisy = true},
    {.name = "grey 2-bit, Up filter", .colourType = kGrey, .bitDepth = 2, .expectRead = true, .expectDirect = true,
     .filters = PNG_FILTER_UP, .noisy = true},
    {.name = "palette 4-bit, Paeth filter", .colourType = kPalette, .bitDepth = 4, .expectRead = true,
     .expectDirect = true, .filters = PNG_FILTER_PAETH, .noisy = true, .paletteSize = 16},
    {.name = "grey and alpha 8-bit, Average filter", .colourType = kGreyAlpha, .bitDepth = 8, .expectRead = true,
     .expectDirect = true, .filters = PNG_FILTER_AVG, .noisy = true},
    {.name = "grey and alpha 8-bit, Paeth filter", .colourType = kGreyAlpha, .bitDepth = 8, .expectRead = true,
     .expectDirect = true, .filters = PNG_FILTER_PAETH, .noisy = true},
    {.name = "RGB 8-bit, no filter", .colourType = kRgb, .bitDepth = 8, .expectRead = true, .expectDirect = true,
     .filters = PNG_FILTER_NONE, .noisy = true},
    {.name = "RGB 8-bit, Sub filter", .colourType = kRgb, .bitDepth = 8, .expectRead = true, .expectDirect = true,
     .filters = PNG_FILTER_SUB, .noisy = true},
    {.name = "RGB 8-bit, Up filter", .colourType = kRgb, .bitDepth = 8, .expectRead = true, .expectDirect = true,
     .filters = PNG_FILTER_UP, .noisy = true},
    {.name = "RGB 8-bit, Average filter", .colourType = kRgb, .bitDepth = 8, .expectRead = true, .expectDirect = true,
     .filters = PNG_FILTER_AVG, .noisy = true},
    {.name = "RGB 8-bit, Paeth filter", .colourType = kRgb, .bitDepth = 8, .expectRead = true, .expectDirect = true,
     .filters = PNG_FILTER_PAETH, .noisy = true},
    {.name = "RGBA 8-bit, Average filter", .colourType = kRgba, .bitDepth = 8, .expectRead = true,
     .expectDirect = true, .filters = PNG_FILTER_AVG, .noisy = true},
    {.name = "RGBA 8-bit, Paeth filter", .colourType = kRgba, .bitDepth = 8, .expectRead = true, .expectDirect = true,
     .filters = PNG_FILTER_PAETH, .noisy = true},
    // A damaged ancillary chunk: libpng skips it, the direct decoder leaves
    // the file to libpng.
    {.name = "a bad checksum on the gamma chunk", .colourType = kRgb, .bitDepth = 8, .expectRead = true,
     .expectDirect = false, .gamma = true, .damage = Damage::BadGammaChecksum},
    // Damaged files go to the Qt loader, which says what is wrong.
    {.name = "truncated", .colourType = kRgb, .bitDepth = 8, .expectRead = false, .expectDirect = false,
     .damage = Damage::Truncated},
    {.name = "a flipped byte in the image data", .colourType = kGrey, .bitDepth = 8, .expectRead = false,
     .expectDirect = false, .damage = Damage::FlippedImageByte},
    {.name = "the last checksum missing", .colourType = kPalette, .bitDepth = 8, .expectRead = false,
     .expectDirect = false, .paletteSize = 256, .damage = Damage::NoFinalChecksum},
    {.name = "a bad checksum on the image data", .colourType = kRgb, .bitDepth = 8, .expectRead = false,
     .expectDirect = false, .damage = Damage::BadImageChecksum},
};

int channelsOf(int colourType) {
    switch (colourType) {
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        default:
            return 1;
    }
}

// Sample values that run through every value of the depth (and, for a
// palette, through every index the depth can hold, past the palette's end
// too), differently in each channel.
std::uint32_t sampleAt(std::size_t index, int channel, int bitDepth, bool noisy) {
    const std::uint32_t values = std::uint32_t{1} << bitDepth;
    if (noisy) {
        auto mixed = static_cast<std::uint32_t>(index * 2654435761U + static_cast<std::size_t>(channel) * 40503U);
        mixed ^= mixed >> 13;
        mixed *= 0x5bd1e995U;
        mixed ^= mixed >> 15;
        return (mixed % 4) * (values - 1) / 3;
    }
    return static_cast<std::uint32_t>(index * 7 + static_cast<std::size_t>(channel) * 101 + index / 3) % values;
}

// One row in PNG's layout: samples packed from the high bit, 16-bit ones big-endian.
std::vector<png_byte> rowAt(png_uint_32 y, const PngCase& c, png_uint_32 width) {
    const int channels = channelsOf(c.colourType);
    const std::size_t samples = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    std::vector<png_byte> row((samples * static_cast<std::size_t>(c.bitDepth) + 7) / 8);
    for (std::size_t s = 0; s < samples; ++s) {
        const std::uint32_t value =
            sampleAt(y * samples + s, static_cast<int>(s % static_cast<std::size_t>(channels)), c.bitDepth, c.noisy);
        if (c.bitDepth == 16) {
            row[2 * s] = static_cast<png_byte>(value >> 8);
            row[2 * s + 1] = static_cast<png_byte>(value);
        } else if (c.bitDepth == 8) {
            row[s] = static_cast<png_byte>(value);
        } else {
            const std::size_t bit = s * static_cast<std::size_t>(c.bitDepth);
            row[bit / 8] |= static_cast<png_byte>(value << (8 - c.bitDepth - static_cast<int>(bit % 8)));
        }
    }
    return row;
}

std::vector<png_color> paletteOf(const PngCase& c) {
    std::vector<png_color> palette(static_cast<std::size_t>(c.paletteSize));
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] = {static_cast<png_byte>(i * 37 + 11), static_cast<png_byte>(i * 91 + 5),
                      static_cast<png_byte>(255 - i * 13)};
    }
    return palette;
}

void writeChunks(png_structp png, png_infop info, const PngCase& c, const QByteArray& profile) {
    if (c.colourType == PNG_COLOR_TYPE_PALETTE) {
        const std::vector<png_color> palette = paletteOf(c);
        png_set_PLTE(png, info, palette.data(), c.paletteSize);
        if (c.transparentEntries > 0) {
            std::vector<png_byte> alpha(static_cast<std::size_t>(c.transparentEntries));
            for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = static_cast<png_byte>(i * 53);
            png_set_tRNS(png, info, alpha.data(), c.transparentEntries, nullptr);
        }
    } else if (c.transparentLevel) {
        png_color_16 transparent{};
        transparent.gray = transparent.red = transparent.green = transparent.blue = *c.transparentLevel;
        png_set_tRNS(png, info, nullptr, 1, &transparent);
    }
    if (c.gamma) png_set_gAMA(png, info, 1.0 / 1.8);
    if (c.chromaticities) png_set_cHRM(png, info, 0.34, 0.36, 0.70, 0.28, 0.17, 0.80, 0.13, 0.04);
    if (c.srgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    if (c.iccProfile) {
        png_set_iCCP(png, info, "Adobe RGB", PNG_COMPRESSION_TYPE_BASE,
                     reinterpret_cast<png_const_bytep>(profile.constData()), static_cast<png_uint_32>(profile.size()));
    }
}

bool writePngFile(const std::string& path, const PngCase& c, png_uint_32 width = kWidth,
                  png_uint_32 height = kHeight) {
    const QByteArray profile = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    std::vector<std::vector<png_byte>> rows;
    std::vector<png_bytep> rowPointers;
    for (png_uint_32 y = 0; y < height; ++y) rows.push_back(rowAt(y, c, width));
    for (auto& row : rows) rowPointers.push_back(row.data());

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    // Indices past a short palette are written as they are, as some encoders do.
    png_set_check_for_invalid_index(png, 0);
    png_set_IHDR(png, info, width, height, c.bitDepth, c.colourType,
                 c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, c.filters);
    writeChunks(png, info, c, profile);
    png_write_info(png, info);
    png_write_image(png, rowPointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void damage(const std::string& path, Damage how) {
    std::string bytes = bytesOf(path);
    switch (how) {
        case Damage::None:
            return;
        case Damage::Truncated:
            bytes.resize(bytes.size() / 2);
            break;
        case Damage::FlippedImageByte:
            bytes[bytes.find("IDAT") + 10] ^= 0x55;
            break;
        case Damage::NoFinalChecksum:
            bytes.resize(bytes.size() - 4);
            break;
        case Damage::BadImageChecksum:
        case Damage::BadGammaChecksum: {
            // The last byte of the chunk's CRC, after its type and data.
            const std::string type = how == Damage::BadImageChecksum ? "IDAT" : "gAMA";
            const std::size_t at = bytes.find(type);
            const auto length = static_cast<std::size_t>(static_cast<unsigned char>(bytes[at - 1]));
            bytes[at + 4 + length + 3] ^= 0x01;
            break;
        }
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::uint8_t> pixelsOf(const GreyImage& grey) {
    return {grey.pixels, grey.pixels + static_cast<std::size_t>(grey.width) * grey.height};
}

// The greys the Qt loader gives, or nothing when it cannot read the file.
std::optional<std::vector<std::uint8_t>> qtGreys(const std::string& path) {
    std::unique_ptr<Bitmap> bitmap;
    if (LoadImageFile(QString::fromStdString(path), bitmap) != BITMAP_OK) return std::nullopt;
    GreyImage grey;
    if (!ConvertToGrey(*bitmap, grey) || grey.width != kWidth || grey.height != kHeight || grey.maxValue != 255) {
        return std::nullopt;
    }
    return pixelsOf(grey);
}

class PngFileTest : public testing::TestWithParam<PngCase> {
protected:
    QTemporaryDir dir_;
};

TEST_P(PngFileTest, DeclinesOrGivesTheQtLoadersGreys) {
    const PngCase& c = GetParam();
    const std::string path = dir_.filePath("image.png").toStdString();
    ASSERT_TRUE(writePngFile(path, c));
    damage(path, c.damage);
    const std::optional<std::vector<std::uint8_t>> expected = qtGreys(path);
    if (c.damage == Damage::None) {
        ASSERT_TRUE(expected) << "the Qt loader reads every undamaged case";
    }

    GreyImage fromFile;
    const bool read = cli::readPngFile(path, fromFile);
    EXPECT_EQ(read, c.expectRead);
    if (read) {
        ASSERT_TRUE(expected) << "read here, although the Qt loader turns it down";
        EXPECT_EQ(fromFile.width, kWidth);
        EXPECT_EQ(fromFile.height, kHeight);
        EXPECT_EQ(fromFile.maxValue, 255);
        EXPECT_EQ(pixelsOf(fromFile), *expected);
    } else {
        EXPECT_EQ(fromFile.pixels, nullptr) << "a declined file leaves the image as it was";
    }

    // From memory, as standard input is read, the same.
    const std::string bytes = bytesOf(path);
    GreyImage fromBytes;
    ASSERT_EQ(cli::readPngBytes(bytes, fromBytes), read);
    if (read) {
        EXPECT_EQ(pixelsOf(fromBytes), pixelsOf(fromFile));
    }

    // The direct decoder gives libpng's greys for the files it takes.
    GreyImage withLibpng;
    EXPECT_EQ(cli::readPngBytesWithLibpng(bytes, withLibpng), c.expectRead);
    GreyImage direct;
    ASSERT_EQ(cli::readPngFast(bytes, direct), c.expectDirect);
    if (c.expectDirect) {
        ASSERT_TRUE(c.expectRead);
        EXPECT_EQ(direct.width, withLibpng.width);
        EXPECT_EQ(direct.height, withLibpng.height);
        EXPECT_EQ(direct.maxValue, withLibpng.maxValue);
        EXPECT_EQ(pixelsOf(direct), pixelsOf(withLibpng));
    } else {
        EXPECT_EQ(direct.pixels, nullptr) << "a declined file leaves the image as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PngFileTest, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char ch : std::string(info.param.name)) {
        name += (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ? ch : '_';
    }
    return name;
});

TEST(PngFileDeclines, WhatIsNotAReadablePngFile) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string empty = folder + "/empty.png";
    const std::string text = folder + "/text.png";
    std::ofstream(empty, std::ios::binary).flush();
    std::ofstream(text, std::ios::binary) << "not an image at all";
    const std::string fifo = folder + "/pipe.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    for (const std::string& path : {folder + "/missing.png", folder, empty, text, fifo}) {
        GreyImage grey;
        EXPECT_FALSE(cli::readPngFile(path, grey)) << path;
        EXPECT_EQ(grey.pixels, nullptr) << path;
    }
    GreyImage grey;
    EXPECT_FALSE(cli::readPngBytes("", grey));
    EXPECT_FALSE(cli::readPngBytes("\x89PNG\r\n\x1a\n", grey)) << "the signature alone";
    EXPECT_FALSE(cli::readPngBytes("GIF89a", grey));
}

TEST(PngFileDeclines, AnImageOverTheAllocationLimitForTheQtLoaderToName) {
    // Black and white, so the file is small, but 4 bytes a pixel decoded
    // would pass the limit: the Qt loader refuses it and names the limit.
    const PngCase c{.name = "large", .colourType = kGrey, .bitDepth = 1, .expectRead = false, .expectDirect = false};
    constexpr png_uint_32 kSide = 12000;
    static_assert(std::uint64_t{kSide} * kSide * 4 > std::uint64_t{512} * 1024 * 1024);
    QTemporaryDir dir;
    const std::string path = dir.filePath("large.png").toStdString();
    ASSERT_TRUE(writePngFile(path, c, kSide, kSide));
    GreyImage grey;
    EXPECT_FALSE(cli::readPngFile(path, grey));
    EXPECT_EQ(grey.pixels, nullptr);
}

// A PNG file as its chunks, to take apart, change and put together again
// with right lengths and checksums.
struct RawChunk {
    std::string type;
    std::string data;
};

std::vector<RawChunk> chunksOf(const std::string& file) {
    std::vector<RawChunk> chunks;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const auto byte = [&](std::size_t i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(file[i]));
        };
        const std::uint32_t length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        chunks.push_back({file.substr(at + 4, 4), file.substr(at + 8, length)});
        at += 12 + length;
    }
    return chunks;
}

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

std::string fileOf(const std::vector<RawChunk>& chunks) {
    std::string file = "\x89PNG\r\n\x1a\n";
    for (const RawChunk& chunk : chunks) {
        appendBigEndian(file, static_cast<std::uint32_t>(chunk.data.size()));
        const std::string typed = chunk.type + chunk.data;
        file += typed;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
        appendBigEndian(file, static_cast<std::uint32_t>(crc));
    }
    return file;
}

std::size_t indexOf(const std::vector<RawChunk>& chunks, const std::string& type) {
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (chunks[i].type == type) return i;
    }
    ADD_FAILURE() << "no " << type << " chunk";
    return 0;
}

std::string inflated(const std::string& stream) {
    std::string out(1 << 20, '\0');
    uLongf size = out.size();
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(stream.data()),
                         stream.size()),
              Z_OK);
    out.resize(size);
    return out;
}

std::string deflated(const std::string& data) {
    std::string out(compressBound(data.size()), '\0');
    uLongf size = out.size();
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                       data.size()),
              Z_OK);
    out.resize(size);
    return out;
}

// The rows of an RGB 8-bit image (kWidth x kHeight), each a filter byte and
// its samples, as the image data of chunks holds them.
constexpr std::size_t kRgbLine = 1 + kWidth * 3;

struct ChunkCase {
    const char* name;
    bool expectDirect;
    void (*change)(std::vector<RawChunk>&);
};

const ChunkCase kChunkCases[] = {
    {"unchanged", true, [](std::vector<RawChunk>&) {}},
    {"image data split over three IDAT chunks", true,
     [](std::vector<RawChunk>& chunks) {
         const std::size_t at = indexOf(chunks, "IDAT");
         const std::string data = chunks[at].data;
         chunks[at].data = data.substr(0, 5);
         chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                       {{"IDAT", data.substr(5, 40)}, {"IDAT", data.substr(45)}});
     }},
    {"an empty IDAT chunk after the image data", true,
     [](std::vector<RawChunk>& chunks) {
         chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(indexOf(chunks, "IDAT")) + 1, {"IDAT", ""});
     }},
    {"an unknown ancillary chunk before and after the image data", true,
     [](std::vector<RawChunk>& chunks) {
         chunks.insert(chunks.begin() + 1, {"quIt", "anything"});
         chunks.insert(chunks.end() - 1, {"teXt", "more"});
     }},
    {"bytes after IEND", true, [](std::vector<RawChunk>& chunks) { chunks.push_back({"junK", "x"}); }},
    {"a text chunk between IDAT chunks", false,
     [](std::vector<RawChunk>& chunks) {
         const std::size_t at = indexOf(chunks, "IDAT");
         const std::string data = chunks[at].data;
         chunks[at].data = data.substr(0, 20);
         chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                       {{"tEXt", std::string("Comment\0x", 9)}, {"IDAT", data.substr(20)}});
     }},
    {"an unknown critical chunk", false,
     [](std::vector<RawChunk>& chunks) { chunks.insert(chunks.begin() + 1, {"CRIT", "x"}); }},
    {"a chunk type that is not four letters", false,
     [](std::vector<RawChunk>& chunks) { chunks.insert(chunks.begin() + 1, {"a1cd", "x"}); }},
    {"a second IHDR", false, [](std::vector<RawChunk>& chunks) { chunks.insert(chunks.begin() + 1, chunks[0]); }},
    {"a palette image without its palette", false,
     [](std::vector<RawChunk>& chunks) {
         // As many index bytes a row as the RGB image has samples.
         std::string header;
         appendBigEndian(header, kWidth * 3);
         appendBigEndian(header, kHeight);
         header += std::string("\x08\x03\x00\x00\x00", 5);
         chunks[0].data = header;
     }},
    {"a palette in an RGB image", false,
     [](std::vector<RawChunk>& chunks) { chunks.insert(chunks.begin() + 1, {"PLTE", "abcdef"}); }},
    {"IEND with data", false, [](std::vector<RawChunk>& chunks) { chunks.back().data = "x"; }},
    {"no IEND", false, [](std::vector<RawChunk>& chunks) { chunks.pop_back(); }},
    {"no image data", false, [](std::vector<RawChunk>& chunks) { chunks.erase(chunks.begin() + 1); }},
    {"IHDR not first", false,
     [](std::vector<RawChunk>& chunks) { chunks.insert(chunks.begin(), {"teXt", "first"}); }},
    {"interlacing of an unknown kind", false, [](std::vector<RawChunk>& chunks) { chunks[0].data[12] = 2; }},
    {"an unknown filter method", false, [](std::vector<RawChunk>& chunks) { chunks[0].data[11] = 1; }},
    {"a filter type past Paeth", false,
     [](std::vector<RawChunk>& chunks) {
         RawChunk& data = chunks[indexOf(chunks, "IDAT")];
         std::string rows = inflated(data.data);
         rows[3 * kRgbLine] = 5;
         data.data = deflated(rows);
     }},
    {"image data a byte short", false,
     [](std::vector<RawChunk>& chunks) {
         RawChunk& data = chunks[indexOf(chunks, "IDAT")];
         std::string rows = inflated(data.data);
         rows.pop_back();
         data.data = deflated(rows);
     }},
    {"image data a row too long", false,
     [](std::vector<RawChunk>& chunks) {
         RawChunk& data = chunks[indexOf(chunks, "IDAT")];
         data.data = deflated(inflated(data.data) + std::string(kRgbLine, '\0'));
     }},
    {"bytes after the compressed stream", false,
     [](std::vector<RawChunk>& chunks) { chunks[indexOf(chunks, "IDAT")].data += "xyz"; }},
    {"a wrong stream checksum", false,
     [](std::vector<RawChunk>& chunks) { chunks[indexOf(chunks, "IDAT")].data.back() ^= 0x01; }},
    {"black and white, a pixel wider than libpng allows", false,
     [](std::vector<RawChunk>& chunks) {
         constexpr std::uint32_t kTooWide = 1000001;
         std::string header;
         appendBigEndian(header, kTooWide);
         appendBigEndian(header, 1);
         header += std::string("\x01\x00\x00\x00\x00", 5);
         chunks[0].data = header;
         chunks[indexOf(chunks, "IDAT")].data = deflated(std::string(1 + (kTooWide + 7) / 8, '\0'));
     }},
};

class PngChunkTest : public testing::TestWithParam<ChunkCase> {};

// The direct decoder takes a file only when its chunks are in good order, and
// otherwise leaves it to libpng, whatever libpng then makes of it.
TEST_P(PngChunkTest, DirectDecoderTakesOnlyFilesInGoodOrder) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("image.png").toStdString();
    ASSERT_TRUE(writePngFile(path, {.name = "base", .colourType = kRgb, .bitDepth = 8, .expectRead = true,
                                    .expectDirect = true, .filters = PNG_FILTER_PAETH, .noisy = true}));
    std::vector<RawChunk> chunks = chunksOf(bytesOf(path));
    ASSERT_EQ(chunks.front().type, "IHDR");
    GetParam().change(chunks);
    const std::string file = fileOf(chunks);

    GreyImage direct;
    EXPECT_EQ(cli::readPngFast(file, direct), GetParam().expectDirect);
    GreyImage withLibpng;
    GreyImage read;
    const bool libpngReads = cli::readPngBytesWithLibpng(file, withLibpng);
    ASSERT_EQ(cli::readPngBytes(file, read), libpngReads);
    if (GetParam().expectDirect) {
        ASSERT_TRUE(libpngReads);
        EXPECT_EQ(pixelsOf(direct), pixelsOf(withLibpng));
    }
    if (libpngReads) {
        EXPECT_EQ(read.width, withLibpng.width);
        EXPECT_EQ(read.height, withLibpng.height);
        EXPECT_EQ(pixelsOf(read), pixelsOf(withLibpng));
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, PngChunkTest, testing::ValuesIn(kChunkCases), [](const auto& info) {
    std::string name;
    for (const char ch : std::string(info.param.name)) {
        name += (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ? ch : '_';
    }
    return name;
});

// Cut anywhere short of its end, a plain file is no longer the direct
// decoder's, and the reader answers as libpng does.
TEST(PngDirectDecoder, DeclinesAFileCutAnywhere) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("image.png").toStdString();
    ASSERT_TRUE(writePngFile(path, {.name = "base", .colourType = kPalette, .bitDepth = 2, .expectRead = true,
                                    .expectDirect = true, .paletteSize = 3}));
    const std::string file = bytesOf(path);
    GreyImage whole;
    ASSERT_TRUE(cli::readPngFast(file, whole));
    for (std::size_t length = 0; length < file.size(); ++length) {
        const std::string cut = file.substr(0, length);
        GreyImage direct;
        EXPECT_FALSE(cli::readPngFast(cut, direct)) << length;
        GreyImage read;
        GreyImage withLibpng;
        EXPECT_EQ(cli::readPngBytes(cut, read), cli::readPngBytesWithLibpng(cut, withLibpng)) << length;
    }
}

}  // namespace
}  // namespace vantry::test
