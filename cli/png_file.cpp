#include "cli/png_file.h"

#include <png.h>
#include <sys/stat.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "cli/png_fast.h"
#include "cli/png_greys.h"
#include "scan/grey_conversion.h"
#include "scan/load_errors.h"

namespace vantry::cli {
namespace {

constexpr int kByteDepth = 8;
constexpr std::uint8_t kWhite = 255;
// The byte libpng adds after blue, green and red; the grey conversion skips it.
constexpr png_uint_32 kColourFiller = 0xff;

// How the decoded samples become greys. Grey levels and palette indices come
// one byte a pixel (packed depths spread out) and are looked up in a table of
// the greys the Qt loader gives each value. Colour comes as the Qt loader's
// 32-bit colour, blue, green, red and a byte that carries nothing, and goes
// through the same grey conversion.
enum class Samples { TableIndex, Colour };

struct Layout {
    Samples samples = Samples::TableIndex;
    GreyTable greys{};
};

// Where libpng's bytes come from: an open file, or bytes in memory.
struct ByteSource {
    std::FILE* file = nullptr;
    std::string_view bytes;
    std::size_t position = 0;

    bool read(png_bytep out, std::size_t length) {
        if (file != nullptr) return std::fread(out, 1, length, file) == length;
        if (bytes.size() - position < length) return false;
        std::memcpy(out, bytes.data() + position, length);
        position += length;
        return true;
    }
};

void readFromSource(png_structp png, png_bytep out, png_size_t length) {
    if (!static_cast<ByteSource*>(png_get_io_ptr(png))->read(out, length)) png_error(png, "Read Error");
}

// libpng's errors end the decode (by a jump back to the setjmp below); its
// warnings are about data it reads anyway. Neither is printed: a file that
// fails here goes to the Qt loader, which reports it.
[[noreturn]] void stopDecoding(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

// libpng's structures for one image, released however the decode ends.
class PngDecoder {
public:
    explicit PngDecoder(ByteSource& source) {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stopDecoding, ignoreWarning);
        if (png_ == nullptr) return;
        info_ = png_create_info_struct(png_);
        endInfo_ = png_create_info_struct(png_);
        // As the Qt loader does, for files written with a window larger than
        // their header claims.
        png_set_option(png_, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
        png_set_read_fn(png_, &source, readFromSource);
        png_set_sig_bytes(png_, static_cast<int>(kPngSignatureBytes));
    }
    ~PngDecoder() { png_destroy_read_struct(&png_, &info_, &endInfo_); }
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    bool ready() const { return png_ != nullptr && info_ != nullptr && endInfo_ != nullptr; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }
    png_infop endInfo() const { return endInfo_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    png_infop endInfo_ = nullptr;
};

// The functions that call libpng hold no object with a destructor, which the
// jump back from an error would skip.
bool readHeader(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    return true;
}

void requestSamples(png_structp png, int colourType, int bitDepth, Samples samples) {
    if (samples == Samples::TableIndex) {
        if (bitDepth < kByteDepth) png_set_packing(png);
        return;
    }
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if ((colourType & PNG_COLOR_MASK_ALPHA) == 0) png_set_filler(png, kColourFiller, PNG_FILLER_AFTER);
}

bool readRows(png_structp png, png_infop info, png_infop endInfo, Samples samples, png_bytepp rows,
              std::size_t rowBytes) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_interlace_handling(png);
    requestSamples(png, png_get_color_type(png, info), png_get_bit_depth(png, info), samples);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != rowBytes) return false;
    png_read_image(png, rows);
    // The Qt loader reads to the end as well, and turns down a file whose
    // chunks after the image data are broken.
    png_read_end(png, endInfo);
    return true;
}

// The greys of a grey-level image's levels, its transparent level, if any,
// as libpng read it.
GreyTable greyLevelTableOf(png_structp png, png_infop info, int bitDepth) {
    png_bytep alpha = nullptr;
    int transparentCount = 0;
    png_color_16p transparent = nullptr;
    std::optional<std::uint32_t> transparentLevel;
    if (png_get_tRNS(png, info, &alpha, &transparentCount, &transparent) != 0 && transparent != nullptr) {
        transparentLevel = transparent->gray;
    }
    return greyLevelTable(bitDepth, transparentLevel);
}

// The greys of a palette image's indices, or nothing without a palette.
std::optional<GreyTable> paletteTableOf(png_structp png, png_infop info, int bitDepth) {
    png_colorp palette = nullptr;
    int length = 0;
    if (png_get_PLTE(png, info, &palette, &length) == 0 || length <= 0) return std::nullopt;
    std::vector<PaletteColour> colours(static_cast<std::size_t>(length));
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
    return paletteTable(bitDepth, colours);
}

// How the image's samples become greys, or nothing for a kind left to the Qt
// loader: 16-bit channels, which it narrows by its own rounding, and grey
// levels with a colour profile, which no test here can show it ignores (it
// ignores gamma, primaries, the sRGB mark and colour profiles otherwise).
std::optional<Layout> layoutOf(png_structp png, png_infop info) {
    const int bitDepth = png_get_bit_depth(png, info);
    if (bitDepth > kByteDepth) return std::nullopt;
    const int colourType = png_get_color_type(png, info);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0 && png_get_valid(png, info, PNG_INFO_iCCP) != 0) return std::nullopt;
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
            return Layout{Samples::TableIndex, greyLevelTableOf(png, info, bitDepth)};
        case PNG_COLOR_TYPE_PALETTE:
            if (const std::optional<GreyTable> greys = paletteTableOf(png, info, bitDepth)) {
                return Layout{Samples::TableIndex, *greys};
            }
            return std::nullopt;
        case PNG_COLOR_TYPE_RGB:
        case PNG_COLOR_TYPE_RGB_ALPHA:
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return Layout{Samples::Colour, {}};
        default:
            return std::nullopt;
    }
}

bool readPng(ByteSource& source, GreyImage& grey) {
    PngDecoder decoder(source);
    if (!decoder.ready() || !readHeader(decoder.png(), decoder.info())) return false;
    png_structp png = decoder.png();
    png_infop info = decoder.info();
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // The Qt loader names the limit; leave such files to it.
    if (width == 0 || height == 0 || scan::exceedsAllocationLimit(width, height)) return false;
    const std::optional<Layout> layout = layoutOf(png, info);
    if (!layout) return false;

    const std::size_t bytesPerPixel = layout->samples == Samples::Colour ? kBytesPerColourPixel : 1;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * bytesPerPixel;
    const std::size_t size = rowBytes * height;
    std::unique_ptr<std::uint8_t[]> samples(new (std::nothrow) std::uint8_t[size]);
    if (!samples) return false;
    std::vector<png_bytep> rows(height);
    for (std::size_t y = 0; y < height; ++y) rows[y] = samples.get() + y * rowBytes;
    if (!readRows(png, info, decoder.endInfo(), layout->samples, rows.data(), rowBytes)) return false;

    if (layout->samples == Samples::Colour) {
        return convertColourBlockToGrey(samples.get(), rowBytes, width, height, grey);
    }
    for (std::size_t i = 0; i < size; ++i) samples[i] = layout->greys[samples[i]];
    grey.clear();
    grey.pixels = samples.release();
    grey.width = width;
    grey.height = height;
    grey.maxValue = kWhite;
    return true;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Files up to the loader's allocation limit are read whole and offered to
// the direct decoder; larger ones go to libpng, which streams them.
constexpr std::uint64_t kLargestFileReadWhole = std::uint64_t{scan::kImageAllocationLimitMiB} << 20;

// Reads the rest of a file of size bytes whose signature has been read, and
// decodes it with the direct decoder. Returns false when the file is too
// large, cannot be read whole, or is declined by the direct decoder.
bool readWholeDirectly(std::FILE* file, const char (&signature)[kPngSignatureBytes], off_t size, GreyImage& grey) {
    if (size < static_cast<off_t>(kPngSignatureBytes) || static_cast<std::uint64_t>(size) > kLargestFileReadWhole) {
        return false;
    }
    const auto length = static_cast<std::size_t>(size);
    const std::unique_ptr<char[]> bytes(new (std::nothrow) char[length]);
    if (!bytes) return false;
    std::memcpy(bytes.get(), signature, kPngSignatureBytes);
    const std::size_t rest = length - kPngSignatureBytes;
    if (std::fread(bytes.get() + kPngSignatureBytes, 1, rest, file) != rest) return false;
    return readPngFast(std::string_view(bytes.get(), length), grey);
}

}  // namespace

bool readPngFile(const std::string& path, GreyImage& grey) {
    try {
        // Pipes and devices are left to the Qt loader: reading them here
        // would take bytes it could not read again.
        struct stat info {};
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
        const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
        if (!file) return false;
        char signature[kPngSignatureBytes];
        if (std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
            !startsLikePng(std::string_view(signature, sizeof signature))) {
            return false;
        }
        if (readWholeDirectly(file.get(), signature, info.st_size, grey)) return true;
        // Declined: libpng reads the file from its start, as if the direct
        // decoder had never seen it.
        if (std::fseek(file.get(), static_cast<long>(kPngSignatureBytes), SEEK_SET) != 0) return false;
        ByteSource source;
        source.file = file.get();
        return readPng(source, grey);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool readPngBytes(std::string_view bytes, GreyImage& grey) {
    return readPngFast(bytes, grey) || readPngBytesWithLibpng(bytes, grey);
}

bool readPngBytesWithLibpng(std::string_view bytes, GreyImage& grey) {
    if (!startsLikePng(bytes)) return false;
    try {
        ByteSource source;
        source.bytes = bytes;
        source.position = kPngSignatureBytes;
        return readPng(source, grey);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace vantry::cli
