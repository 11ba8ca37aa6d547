#include "tests/support/scan.h"

namespace vantry::test {

std::vector<Read> scan(const Picture& picture, const DecodeOptions& options, const Region* region) {
    GreyImage image;
    picture.toGrey(image);
    Reader reader;
    reader.setOptions(options);
    ResultList results;
    if (reader.decode(image, results, region) != READER_OK) return {};
    return readsOf(results);
}

std::vector<Read> readsOf(const ResultList& results) {
    std::vector<Read> reads;
    for (std::uint32_t i = 0; i < results.count(); ++i) {
        const BarcodeResult& r = results[i];
        Read read;
        read.symbology = r.symbology;
        read.text.assign(reinterpret_cast<const char*>(r.text.bytes()), r.text.length());
        read.data.assign(reinterpret_cast<const char*>(r.data.bytes()), r.data.length());
        read.corners = r.corners;
        read.barCount = r.barCount;
        read.forward = r.forward != 0;
        read.gs1 = r.gs1;
        reads.push_back(read);
    }
    return reads;
}

DecodeOptions optionsFor(std::uint32_t mask, std::uint32_t barcodesToFind) {
    DecodeOptions options;
    options.symbologyMask = mask;
    options.barcodesToFind = barcodesToFind;
    return options;
}

Picture placedAndRotated(const Picture& symbol, double degrees, std::uint32_t margin) {
    const Picture placed = placeOnCanvas(symbol, symbol.width + 2 * margin, symbol.height + 2 * margin,
                                         static_cast<std::int32_t>(margin), static_cast<std::int32_t>(margin));
    return degrees == 0.0 ? placed : rotate(placed, degrees);
}

}  // namespace vantry::test
