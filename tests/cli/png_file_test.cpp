// The command's own PNG reader against the Qt loader: on every kind of PNG
// file it either declines the file or gives exactly the Qt loader's greys.
#include "cli/png_file.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <array>
#include <csetjmp>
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

namespace vantry::test {
namespace {

constexpr png_uint_32 kWidth = 37;  // not a whole number of bytes at any packed depth
constexpr png_uint_32 kHeight = 23;

enum class Damage { None, Truncated, FlippedImageByte, NoFinalChecksum };

struct PngCase {
    const char* name;
    int colourType;
    int bitDepth;
    bool expectRead;  // the kinds most files are: reading them here is what saves Qt's start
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
    {.name = "grey 8-bit", .colourType = kGrey, .bitDepth = 8, .expectRead = true},
    {.name = "grey 1-bit", .colourType = kGrey, .bitDepth = 1, .expectRead = true},
    {.name = "grey 2-bit", .colourType = kGrey, .bitDepth = 2, .expectRead = true},
    {.name = "grey 4-bit", .colourType = kGrey, .bitDepth = 4, .expectRead = true},
    {.name = "grey 16-bit", .colourType = kGrey, .bitDepth = 16, .expectRead = false},
    {.name = "grey 8-bit with a transparent level", .colourType = kGrey, .bitDepth = 8, .expectRead = true,
     .transparentLevel = 77},
    {.name = "grey 4-bit with a transparent level", .colourType = kGrey, .bitDepth = 4, .expectRead = true,
     .transparentLevel = 9},
    {.name = "grey 1-bit, black transparent", .colourType = kGrey, .bitDepth = 1, .expectRead = true,
     .transparentLevel = 0},
    {.name = "grey 1-bit, white transparent", .colourType = kGrey, .bitDepth = 1, .expectRead = true,
     .transparentLevel = 1},
    {.name = "grey 2-bit with a transparent level", .colourType = kGrey, .bitDepth = 2, .expectRead = true,
     .transparentLevel = 2},
    {.name = "grey and alpha 8-bit", .colourType = kGreyAlpha, .bitDepth = 8, .expectRead = true},
    {.name = "grey and alpha 16-bit", .colourType = kGreyAlpha, .bitDepth = 16, .expectRead = false},
    {.name = "RGB 8-bit", .colourType = kRgb, .bitDepth = 8, .expectRead = true},
    {.name = "RGB 8-bit with a transparent colour", .colourType = kRgb, .bitDepth = 8, .expectRead = true,
     .transparentLevel = 120},
    {.name = "RGB 16-bit", .colourType = kRgb, .bitDepth = 16, .expectRead = false},
    {.name = "RGBA 8-bit", .colourType = kRgba, .bitDepth = 8, .expectRead = true},
    {.name = "RGBA 16-bit", .colourType = kRgba, .bitDepth = 16, .expectRead = false},
    {.name = "palette 8-bit", .colourType = kPalette, .bitDepth = 8, .expectRead = true, .paletteSize = 256},
    {.name = "palette 8-bit, indices past its end", .colourType = kPalette, .bitDepth = 8, .expectRead = true,
     .paletteSize = 100},
    {.name = "palette 8-bit with transparency", .colourType = kPalette, .bitDepth = 8, .expectRead = true,
     .paletteSize = 256, .transparentEntries = 40},
    {.name = "palette 4-bit", .colourType = kPalette, .bitDepth = 4, .expectRead = true, .paletteSize = 16},
    {.name = "palette 4-bit, indices past its end", .colourType = kPalette, .bitDepth = 4, .expectRead = true,
     .paletteSize = 5, .transparentEntries = 3},
    {.name = "palette 2-bit", .colourType = kPalette, .bitDepth = 2, .expectRead = true, .paletteSize = 4,
     .transparentEntries = 1},
    {.name = "palette 1-bit", .colourType = kPalette, .bitDepth = 1, .expectRead = true, .paletteSize = 2},
    {.name = "palette 1-bit of one colour", .colourType = kPalette, .bitDepth = 1, .expectRead = true,
     .paletteSize = 1},
    {.name = "palette 1-bit with transparency", .colourType = kPalette, .bitDepth = 1, .expectRead = true,
     .paletteSize = 2, .transparentEntries = 2},
    {.name = "grey 8-bit interlaced", .colourType = kGrey, .bitDepth = 8, .expectRead = true, .interlaced = true},
    {.name = "grey 1-bit interlaced", .colourType = kGrey, .bitDepth = 1, .expectRead = true, .interlaced = true},
    {.name = "RGB 8-bit interlaced", .colourType = kRgb, .bitDepth = 8, .expectRead = true, .interlaced = true},
    {.name = "palette 4-bit interlaced", .colourType = kPalette, .bitDepth = 4, .expectRead = true,
     .paletteSize = 16, .interlaced = true},
    // What image editors write: gamma and primaries, an sRGB mark, a profile.
    {.name = "grey 8-bit with gamma", .colourType = kGrey, .bitDepth = 8, .expectRead = true, .gamma = true},
    {.name = "grey 8-bit with gamma and primaries", .colourType = kGrey, .bitDepth = 8, .expectRead = true,
     .gamma = true, .chromaticities = true},
    {.name = "grey 1-bit with gamma and primaries", .colourType = kGrey, .bitDepth = 1, .expectRead = true,
     .gamma = true, .chromaticities = true},
    {.name = "grey 4-bit with gamma", .colourType = kGrey, .bitDepth = 4, .expectRead = true, .gamma = true},
    {.name = "RGB 8-bit with gamma and primaries", .colourType = kRgb, .bitDepth = 8, .expectRead = true,
     .gamma = true, .chromaticities = true},
    {.name = "RGBA 8-bit with gamma", .colourType = kRgba, .bitDepth = 8, .expectRead = true, .gamma = true},
    {.name = "palette 8-bit with gamma and primaries", .colourType = kPalette, .bitDepth = 8, .expectRead = true,
     .paletteSize = 256, .transparentEntries = 12, .gamma = true, .chromaticities = true},
    {.name = "grey 8-bit marked sRGB", .colourType = kGrey, .bitDepth = 8, .expectRead = true, .srgb = true},
    {.name = "RGB 8-bit marked sRGB", .colourType = kRgb, .bitDepth = 8, .expectRead = true, .srgb = true},
    {.name = "RGB 8-bit with a colour profile", .colourType = kRgb, .bitDepth = 8, .expectRead = true,
     .iccProfile = true},
    {.name = "palette 8-bit with a colour profile", .colourType = kPalette, .bitDepth = 8, .expectRead = true,
     .paletteSize = 256, .iccProfile = true},
    // Damaged files go to the Qt loader, which says what is wrong.
    {.name = "truncated", .colourType = kRgb, .bitDepth = 8, .expectRead = false, .damage = Damage::Truncated},
    {.name = "a flipped byte in the image data", .colourType = kGrey, .bitDepth = 8, .expectRead = false,
     .damage = Damage::FlippedImageByte},
    {.name = "the last checksum missing", .colourType = kPalette, .bitDepth = 8, .expectRead = false,
     .paletteSize = 256, .damage = Damage::NoFinalChecksum},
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
std::uint32_t sampleAt(std::size_t index, int channel, int bitDepth) {
    const std::uint32_t values = std::uint32_t{1} << bitDepth;
    return static_cast<std::uint32_t>(index * 7 + static_cast<std::size_t>(channel) * 101 + index / 3) % values;
}

// One row in PNG's layout: samples packed from the high bit, 16-bit ones big-endian.
std::vector<png_byte> rowAt(png_uint_32 y, const PngCase& c, png_uint_32 width) {
    const int channels = channelsOf(c.colourType);
    const std::size_t samples = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    std::vector<png_byte> row((samples * static_cast<std::size_t>(c.bitDepth) + 7) / 8);
    for (std::size_t s = 0; s < samples; ++s) {
        const std::uint32_t value =
            sampleAt(y * samples + s, static_cast<int>(s % static_cast<std::size_t>(channels)), c.bitDepth);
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
    GreyImage fromBytes;
    ASSERT_EQ(cli::readPngBytes(bytesOf(path), fromBytes), read);
    if (read) {
        EXPECT_EQ(pixelsOf(fromBytes), pixelsOf(fromFile));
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
    const PngCase c{.name = "large", .colourType = kGrey, .bitDepth = 1, .expectRead = false};
    constexpr png_uint_32 kSide = 12000;
    static_assert(std::uint64_t{kSide} * kSide * 4 > std::uint64_t{512} * 1024 * 1024);
    QTemporaryDir dir;
    const std::string path = dir.filePath("large.png").toStdString();
    ASSERT_TRUE(writePngFile(path, c, kSide, kSide));
    GreyImage grey;
    EXPECT_FALSE(cli::readPngFile(path, grey));
    EXPECT_EQ(grey.pixels, nullptr);
}

}  // namespace
}  // namespace vantry::test
