#include "cli/png_fast.h"

#include <libdeflate.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>

#include "cli/png_greys.h"
#include "scan/grey_conversion.h"
#include "scan/load_errors.h"

namespace vantry::cli {
namespace {

// A chunk: the length of its data, its type, the data, a CRC of type and data.
constexpr std::size_t kLengthBytes = 4;
constexpr std::size_t kTypeBytes = 4;
constexpr std::size_t kCrcBytes = 4;
constexpr std::uint32_t kLargestChunk = 0x7fffffff;
constexpr std::uint32_t kHeaderBytes = 13;
// libpng's default limit on either side; it refuses larger images.
constexpr std::uint32_t kLargestSide = 1000000;
constexpr std::size_t kPaletteEntryBytes = 3;
constexpr std::size_t kLargestPalette = 256;
constexpr int kByteDepth = 8;
constexpr std::uint8_t kWhite = 255;

constexpr std::uint32_t typeOf(const char (&name)[5]) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(name[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(name[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(name[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(name[3]));
}

constexpr std::uint32_t kIHDR = typeOf("IHDR");
constexpr std::uint32_t kPLTE = typeOf("PLTE");
constexpr std::uint32_t kIDAT = typeOf("IDAT");
constexpr std::uint32_t kIEND = typeOf("IEND");
constexpr std::uint32_t ktRNS = typeOf("tRNS");
constexpr std::uint32_t kiCCP = typeOf("iCCP");
// The bit a lower-case first letter sets: an ancillary chunk, which a
// decoder may skip.
constexpr std::uint32_t kAncillaryBit = 0x20000000;

enum ColourType : std::uint8_t { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };

std::uint32_t bigEndian(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | static_cast<std::uint32_t>(bytes[3]);
}

struct Chunk {
    std::uint32_t type = 0;
    std::span<const std::uint8_t> data;
};

// The chunks of a file in order, each checked before it is handed out: whole
// within the file, its length within 2^31 - 1, its type four letters (as
// libpng insists), its CRC right.
class ChunkReader {
public:
    explicit ChunkReader(std::span<const std::uint8_t> file) : file_(file), position_(kPngSignatureBytes) {}

    std::optional<Chunk> next() {
        if (file_.size() - position_ < kLengthBytes + kTypeBytes) return std::nullopt;
        const std::uint8_t* start = file_.data() + position_;
        const std::uint32_t length = bigEndian(start);
        if (length > kLargestChunk) return std::nullopt;
        const std::size_t left = file_.size() - position_ - kLengthBytes - kTypeBytes;
        if (left < kCrcBytes || left - kCrcBytes < length) return std::nullopt;
        const std::uint8_t* type = start + kLengthBytes;
        if (!std::all_of(type, type + kTypeBytes, isLetter)) return std::nullopt;
        const std::uint8_t* data = type + kTypeBytes;
        const std::uint32_t crc = static_cast<std::uint32_t>(libdeflate_crc32(0, type, kTypeBytes + length));
        if (crc != bigEndian(data + length)) return std::nullopt;
        position_ += kLengthBytes + kTypeBytes + length + kCrcBytes;
        return Chunk{bigEndian(type), {data, length}};
    }

private:
    static bool isLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

    std::span<const std::uint8_t> file_;
    std::size_t position_;
};

struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    std::uint8_t colourType = kGrey;
    int channels = 1;
};

int channelsOf(std::uint8_t colourType) {
    switch (colourType) {
        case kRgb:
            return 3;
        case kGreyAlpha:
            return 2;
        case kRgba:
            return 4;
        default:
            return 1;
    }
}

// The header of an image read here: a size libpng and the loader accept, a
// valid pairing of colour type and depth of at most 8 bits, the one
// compression and filter method, no interlacing.
std::optional<Header> plainHeader(const Chunk& chunk) {
    if (chunk.type != kIHDR || chunk.data.size() != kHeaderBytes) return std::nullopt;
    const std::uint8_t* data = chunk.data.data();
    Header header;
    header.width = bigEndian(data);
    header.height = bigEndian(data + 4);
    header.bitDepth = data[8];
    header.colourType = data[9];
    const std::uint8_t compression = data[10];
    const std::uint8_t filterMethod = data[11];
    const std::uint8_t interlace = data[12];
    if (header.width == 0 || header.height == 0 || header.width > kLargestSide || header.height > kLargestSide ||
        scan::exceedsAllocationLimit(header.width, header.height)) {
        return std::nullopt;
    }
    if (compression != 0 || filterMethod != 0 || interlace != 0) return std::nullopt;
    const int depth = header.bitDepth;
    switch (header.colourType) {
        case kGrey:
        case kPalette:
            if (depth != 1 && depth != 2 && depth != 4 && depth != kByteDepth) return std::nullopt;
            break;
        case kRgb:
        case kGreyAlpha:
        case kRgba:
            if (depth != kByteDepth) return std::nullopt;
            break;
        default:
            return std::nullopt;
    }
    header.channels = channelsOf(header.colourType);
    return header;
}

// What the chunks say about an image read here, and where its image data is.
struct Image {
    Header header;
    std::array<PaletteColour, kLargestPalette> palette{};
    std::size_t colours = 0;
    std::span<const std::uint8_t> firstData;  // the first IDAT chunk's data
    std::size_t dataChunks = 0;
    std::size_t dataBytes = 0;
};

bool isGreyType(std::uint8_t colourType) { return colourType == kGrey || colourType == kGreyAlpha; }

// Reads the chunks through IEND. Declines what libpng treats otherwise than
// as a plain image: a critical chunk it does not know, a second header, a
// palette where it is not the image's own (or not before the image data, or
// twice, or of no whole colours), image data split by other chunks, IEND
// with data; and what changes the greys the existing tables give: a
// transparent grey level, a colour profile on grey. Other ancillary chunks
// are skipped, as libpng skips them or keeps them without effect here.
std::optional<Image> readChunks(std::span<const std::uint8_t> file) {
    ChunkReader chunks(file);
    std::optional<Chunk> chunk = chunks.next();
    if (!chunk) return std::nullopt;
    std::optional<Header> header = plainHeader(*chunk);
    if (!header) return std::nullopt;
    Image image;
    image.header = *header;
    enum class Stage { BeforeData, InData, AfterData } stage = Stage::BeforeData;
    while ((chunk = chunks.next())) {
        const std::uint32_t type = chunk->type;
        const std::size_t length = chunk->data.size();
        if (type == kIDAT) {
            if (stage == Stage::AfterData) return std::nullopt;
            if (image.header.colourType == kPalette && image.colours == 0) return std::nullopt;
            if (stage == Stage::BeforeData) image.firstData = chunk->data;
            stage = Stage::InData;
            ++image.dataChunks;
            image.dataBytes += length;
            continue;
        }
        if (stage == Stage::InData) stage = Stage::AfterData;
        if (type == kIEND) {
            if (stage != Stage::AfterData || length != 0) return std::nullopt;
            return image;
        }
        if (type == kPLTE) {
            if (image.header.colourType != kPalette || stage != Stage::BeforeData || image.colours != 0 ||
                length == 0 || length % kPaletteEntryBytes != 0 || length > kLargestPalette * kPaletteEntryBytes) {
                return std::nullopt;
            }
            // libpng keeps as many colours as the depth can index.
            image.colours = std::min(length / kPaletteEntryBytes, std::size_t{1} << image.header.bitDepth);
            for (std::size_t i = 0; i < image.colours; ++i) {
                const std::uint8_t* entry = chunk->data.data() + i * kPaletteEntryBytes;
                image.palette[i] = {entry[0], entry[1], entry[2]};
            }
            continue;
        }
        if ((type & kAncillaryBit) == 0) return std::nullopt;
        if (type == ktRNS && image.header.colourType == kGrey) return std::nullopt;
        if (type == kiCCP && isGreyType(image.header.colourType)) return std::nullopt;
    }
    return std::nullopt;
}

// The Paeth predictor of a byte from the bytes left of it, above it and
// above-left: whichever is nearest to left + up - upLeft, ties going to
// left, then up.
inline int paethPredictor(int left, int up, int upLeft) {
    const int fromLeft = std::abs(up - upLeft);
    const int fromUp = std::abs(left - upLeft);
    const int fromUpLeft = std::abs(left + up - 2 * upLeft);
    return fromLeft <= fromUp && fromLeft <= fromUpLeft ? left : (fromUp <= fromUpLeft ? up : upLeft);
}

void unpaethBytes(std::uint8_t* row, const std::uint8_t* above, std::size_t length, std::size_t stride) {
    for (std::size_t i = 0; i < stride && i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + above[i]);
    for (std::size_t i = stride; i < length; ++i) {
        row[i] = static_cast<std::uint8_t>(row[i] + paethPredictor(row[i - stride], above[i], above[i - stride]));
    }
}

#if defined(__SSE2__)
// Paeth for pixels of 3 or 4 bytes, a pixel at a time, its bytes side by
// side in 16-bit lanes. The pixel left of the first, and the one above-left
// of it, count as zeros, which makes the predictor the byte above.
template <std::size_t kPixelBytes>
void unpaethPixels(std::uint8_t* row, const std::uint8_t* above, std::size_t length) {
    static_assert(kPixelBytes == 3 || kPixelBytes == 4);
    const __m128i zero = _mm_setzero_si128();
    const auto load = [&](const std::uint8_t* bytes) {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes, kPixelBytes);
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(value)), zero);
    };
    const auto absolute = [&](__m128i value) { return _mm_max_epi16(value, _mm_sub_epi16(zero, value)); };
    const auto choose = [](__m128i mask, __m128i ifSet, __m128i ifClear) {
        return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
    };
    __m128i left = zero;
    __m128i upLeft = zero;
    for (std::size_t i = 0; i < length; i += kPixelBytes) {
        const __m128i up = load(above + i);
        const __m128i upMinusUpLeft = _mm_sub_epi16(up, upLeft);
        const __m128i leftMinusUpLeft = _mm_sub_epi16(left, upLeft);
        const __m128i fromLeft = absolute(upMinusUpLeft);
        const __m128i fromUp = absolute(leftMinusUpLeft);
        const __m128i fromUpLeft = absolute(_mm_add_epi16(upMinusUpLeft, leftMinusUpLeft));
        const __m128i nearest = _mm_min_epi16(fromLeft, _mm_min_epi16(fromUp, fromUpLeft));
        const __m128i predictor = choose(_mm_cmpeq_epi16(nearest, fromLeft), left,
                                         choose(_mm_cmpeq_epi16(nearest, fromUp), up, upLeft));
        // Byte-wise addition, to wrap modulo 256; the high bytes stay zero.
        left = _mm_add_epi8(load(row + i), predictor);
        const auto value = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(left, left)));
        std::memcpy(row + i, &value, kPixelBytes);
        upLeft = up;
    }
}
#endif

// Undoes Paeth on a row whose length is a whole number of pixels.
void unpaeth(std::uint8_t* row, const std::uint8_t* above, std::size_t length, std::size_t stride) {
#if defined(__SSE2__)
    if (stride == 3) return unpaethPixels<3>(row, above, length);
    if (stride == 4) return unpaethPixels<4>(row, above, length);
#endif
    unpaethBytes(row, above, length, stride);
}

// Undoes a row's filter, given the row above already undone (nothing above
// the first row: it counts as zeros). stride is the bytes of a whole pixel,
// at least 1, and length a whole number of them. Returns false for an
// unknown filter type.
bool unfilterRow(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* above, std::size_t length,
                 std::size_t stride) {
    enum : std::uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };
    switch (filter) {
        case kNone:
            return true;
        case kSub:
            for (std::size_t i = stride; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - stride]);
            return true;
        case kUp:
            if (above == nullptr) return true;
            for (std::size_t i = 0; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + above[i]);
            return true;
        case kAverage:
            if (above == nullptr) {
                for (std::size_t i = stride; i < length; ++i) {
                    row[i] = static_cast<std::uint8_t>(row[i] + (row[i - stride] >> 1));
                }
                return true;
            }
            for (std::size_t i = 0; i < stride && i < length; ++i) {
                row[i] = static_cast<std::uint8_t>(row[i] + (above[i] >> 1));
            }
            for (std::size_t i = stride; i < length; ++i) {
                row[i] = static_cast<std::uint8_t>(row[i] + ((row[i - stride] + above[i]) >> 1));
            }
            return true;
        case kPaeth:
            // With nothing above, the predictor is always the byte to the
            // left: Paeth is Sub.
            if (above == nullptr) return unfilterRow(kSub, row, above, length, stride);
            unpaeth(row, above, length, stride);
            return true;
        default:
            return false;
    }
}

// A row of samples packed several to a byte, the first in the high bits,
// through the table.
template <int kDepth>
void packedToGreys(const GreyTable& greys, const std::uint8_t* row, std::uint32_t width, std::uint8_t* out) {
    constexpr std::uint32_t kPerByte = kByteDepth / kDepth;
    constexpr unsigned kMask = (1U << kDepth) - 1;
    const auto sample = [](unsigned byte, std::uint32_t i) {
        return (byte >> (kByteDepth - kDepth * (i + 1))) & kMask;
    };
    std::uint32_t x = 0;
    for (; width - x >= kPerByte; x += kPerByte, ++row) {
        for (std::uint32_t i = 0; i < kPerByte; ++i) out[x + i] = greys[sample(*row, i)];
    }
    for (std::uint32_t i = 0; x < width; ++x, ++i) out[x] = greys[sample(*row, i)];
}

// One unfiltered row's samples into greys, as the libpng path gives them:
// grey levels and palette indices through the table, colour (grey and alpha
// as grey in all three channels) through the luma of the grey conversion.
void rowToGreys(const Header& header, const GreyTable& greys, const std::uint8_t* row, std::uint8_t* out) {
    const std::uint32_t width = header.width;
    switch (header.colourType) {
        case kRgb:
            for (std::uint32_t x = 0; x < width; ++x, row += 3) out[x] = lumaOf(row[0], row[1], row[2]);
            return;
        case kRgba:
            for (std::uint32_t x = 0; x < width; ++x, row += 4) out[x] = lumaOf(row[0], row[1], row[2]);
            return;
        case kGreyAlpha:
            for (std::uint32_t x = 0; x < width; ++x, row += 2) out[x] = lumaOf(row[0], row[0], row[0]);
            return;
        default:
            break;
    }
    const int depth = header.bitDepth;
    if (depth == kByteDepth) {
        for (std::uint32_t x = 0; x < width; ++x) out[x] = greys[row[x]];
        return;
    }
    switch (depth) {
        case 1:
            return packedToGreys<1>(greys, row, width, out);
        case 2:
            return packedToGreys<2>(greys, row, width, out);
        default:
            return packedToGreys<4>(greys, row, width, out);
    }
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

// Inflates the zlib stream into exactly size bytes, the stream taking up
// all of compressed: a stream that ends early or late, or is followed by
// anything, is declined.
bool inflateExactly(std::span<const std::uint8_t> compressed, std::uint8_t* out, std::size_t size) {
    const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(libdeflate_alloc_decompressor());
    if (!decompressor) return false;
    std::size_t consumed = 0;
    const libdeflate_result result = libdeflate_zlib_decompress_ex(decompressor.get(), compressed.data(),
                                                                   compressed.size(), out, size, &consumed, nullptr);
    return result == LIBDEFLATE_SUCCESS && consumed == compressed.size();
}

// The image data as one stream: the first IDAT chunk's own bytes when there
// is only one, else the data of the run of IDAT chunks it starts copied
// together into storage.
std::optional<std::span<const std::uint8_t>> imageData(const Image& image, std::unique_ptr<std::uint8_t[]>& storage) {
    if (image.dataChunks == 1) return image.firstData;
    // The total is no more than the file's size.
    storage.reset(new (std::nothrow) std::uint8_t[image.dataBytes == 0 ? 1 : image.dataBytes]);
    if (!storage) return std::nullopt;
    // Each chunk of the run was checked whole as it was read.
    const std::uint8_t* chunk = image.firstData.data() - kLengthBytes - kTypeBytes;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < image.dataChunks; ++i) {
        const std::uint32_t length = bigEndian(chunk);
        if (bigEndian(chunk + kLengthBytes) != kIDAT || image.dataBytes - copied < length) return std::nullopt;
        std::memcpy(storage.get() + copied, chunk + kLengthBytes + kTypeBytes, length);
        copied += length;
        chunk += kLengthBytes + kTypeBytes + length + kCrcBytes;
    }
    return std::span<const std::uint8_t>(storage.get(), copied);
}

bool decode(const Image& image, GreyImage& grey) {
    const Header& header = image.header;
    // No overflow: the sides are at most a million, a pixel at most 32 bits.
    const std::size_t pixelBits = static_cast<std::size_t>(header.bitDepth) * static_cast<std::size_t>(header.channels);
    const std::size_t rowBytes = (header.width * pixelBits + kByteDepth - 1) / kByteDepth;
    const std::size_t stride = std::max<std::size_t>(1, pixelBits / kByteDepth);
    // Each row is preceded by its filter type. The header passed the
    // allocation limit, which bounds this to a little over the limit.
    const std::size_t inflatedSize = header.height * (1 + rowBytes);
    const std::size_t greySize = static_cast<std::size_t>(header.width) * header.height;

    std::unique_ptr<std::uint8_t[]> joined;
    const std::optional<std::span<const std::uint8_t>> compressed = imageData(image, joined);
    if (!compressed) return false;
    const std::unique_ptr<std::uint8_t[]> inflated(new (std::nothrow) std::uint8_t[inflatedSize]);
    if (!inflated || !inflateExactly(*compressed, inflated.get(), inflatedSize)) return false;
    joined.reset();

    GreyTable greys{};
    if (header.colourType == kGrey) greys = greyLevelTable(header.bitDepth, std::nullopt);
    if (header.colourType == kPalette) {
        greys = paletteTable(header.bitDepth, std::span<const PaletteColour>(image.palette.data(), image.colours));
    }
    std::unique_ptr<std::uint8_t[]> pixels(new (std::nothrow) std::uint8_t[greySize]);
    if (!pixels) return false;
    const std::uint8_t* above = nullptr;
    for (std::size_t y = 0; y < header.height; ++y) {
        std::uint8_t* line = inflated.get() + y * (1 + rowBytes);
        std::uint8_t* row = line + 1;
        if (!unfilterRow(line[0], row, above, rowBytes, stride)) return false;
        rowToGreys(header, greys, row, pixels.get() + y * header.width);
        above = row;
    }
    grey.clear();
    grey.pixels = pixels.release();
    grey.width = header.width;
    grey.height = header.height;
    grey.maxValue = kWhite;
    return true;
}

}  // namespace

bool startsLikePng(std::string_view bytes) {
    static constexpr unsigned char kSignature[kPngSignatureBytes] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= kPngSignatureBytes && std::memcmp(bytes.data(), kSignature, kPngSignatureBytes) == 0;
}

bool readPngFast(std::string_view bytes, GreyImage& grey) {
    if (!startsLikePng(bytes)) return false;
    const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    const std::optional<Image> image = readChunks(file);
    return image && decode(*image, grey);
}

}  // namespace vantry::cli
