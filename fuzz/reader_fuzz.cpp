// Reader::decode on arbitrary small grey images with arbitrary options and
// regions.
//
// Input: width and height bytes (40 + value modulo 160, so that images below
// the scanner's 60-pixel minimum come up too), the symbology mask (16 bits,
// so bits beyond the nine symbologies are set as well), barcodes to find
// (modulo 5), a flags byte (bit 0 verify check digit, 1 show check digit,
// 2 show start/stop, 3 Code 39 Full ASCII, 4 UPC-E as UPC-A, 5 runs only,
// 6 trace outline, 7 a region follows), the region as four signed 16-bit
// numbers when flagged, then the pixels row by row, repeated when fewer
// than the image needs (white when none).
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/reader.h"
#include "fuzz/fuzz_input.h"

namespace {

using vantry::fuzz::FuzzInput;

constexpr std::uint32_t kSmallestSide = 40;
constexpr std::uint32_t kSideRange = 160;
constexpr std::uint32_t kMostBarcodes = 5;
constexpr std::uint8_t kRegionBit = 0x80;

vantry::DecodeOptions optionsFrom(FuzzInput& in, std::uint8_t& flags) {
    vantry::DecodeOptions options;
    options.symbologyMask = in.u16();
    options.barcodesToFind = in.byte() % kMostBarcodes;
    flags = in.byte();
    options.verifyCheckDigit = flags & 0x01;
    options.showCheckDigit = (flags >> 1) & 0x01;
    options.showStartStop = (flags >> 2) & 0x01;
    options.code39Extended = (flags >> 3) & 0x01;
    options.upceToUpca = (flags >> 4) & 0x01;
    options.runsOnly = (flags >> 5) & 0x01;
    options.traceOutline = (flags >> 6) & 0x01;
    return options;
}

void fillPixels(FuzzInput& in, vantry::GreyImage& image) {
    const std::size_t size = static_cast<std::size_t>(image.width) * image.height;
    const std::size_t available = in.remaining();
    if (available == 0) {
        std::fill(image.pixels, image.pixels + size, std::uint8_t{255});
        return;
    }
    for (std::size_t i = 0; i < size; ++i) image.pixels[i] = in.rest()[i % available];
}

// Results must be well formed: no more than were asked for, each of one
// symbology that was enabled.
void checkResults(const vantry::ResultList& results, const vantry::DecodeOptions& options) {
    if (options.barcodesToFind != 0 && results.count() > options.barcodesToFind) std::abort();
    for (std::uint32_t i = 0; i < results.count(); ++i) {
        const vantry::BarcodeResult& r = results[i];
        if ((r.symbology & vantry::SYM_ALL) == 0 || (r.symbology & (r.symbology - 1)) != 0) std::abort();
        if ((options.symbologyMask & r.symbology) == 0) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    vantry::GreyImage image;
    const std::uint32_t width = kSmallestSide + in.byte() % kSideRange;
    const std::uint32_t height = kSmallestSide + in.byte() % kSideRange;
    std::uint8_t flags = 0;
    const vantry::DecodeOptions options = optionsFrom(in, flags);
    vantry::Region region;
    const bool withRegion = (flags & kRegionBit) != 0;
    if (withRegion) {
        region.x = in.i16();
        region.y = in.i16();
        region.width = in.i16();
        region.height = in.i16();
    }
    image.allocate(width, height);
    image.maxValue = 255;
    fillPixels(in, image);

    vantry::Reader reader;
    reader.setOptions(options);
    vantry::ResultList results;
    const int status = reader.decode(image, results, withRegion ? &region : nullptr);
    if (status == vantry::READER_OK) checkResults(results, options);
    for (std::uint32_t i = 0; i < results.count(); ++i) results[i].text.cStr();
    return 0;
}
