// Vantry's Reader as the corpus benchmark drives it: one reader reused for
// every image, as an application scanning file after file would.
#include <array>
#include <cstdint>
#include <utility>

#include "bench/expected_text.h"
#include "bench/readers.h"
#include "engine/reader.h"

namespace vantry::bench {
namespace {

constexpr std::array<std::pair<std::uint32_t, Sym>, 13> kSymbologies{{
    {SYM_CODE128, Sym::Code128},
    {SYM_CODE39, Sym::Code39},
    {SYM_I2OF5, Sym::I2of5},
    {SYM_EAN13, Sym::Ean13},
    {SYM_EAN8, Sym::Ean8},
    {SYM_CODABAR, Sym::Codabar},
    {SYM_CODE11, Sym::Code11},
    {SYM_UPCA, Sym::Upca},
    {SYM_UPCE, Sym::Upce},
    {SYM_CODE93, Sym::Code93},
    {SYM_DATABAR, Sym::DataBar},
    {SYM_DATABAR_LIMITED, Sym::DataBarLimited},
    {SYM_DATABAR_EXPANDED, Sym::DataBarExpanded},
}};

std::uint32_t maskOf(Sym only) {
    for (const auto& [bit, sym] : kSymbologies) {
        if (sym == only) return bit;
    }
    return SYM_EVERY;
}

Sym symOf(std::uint32_t bit) {
    for (const auto& [b, sym] : kSymbologies) {
        if (b == bit) return sym;
    }
    return Sym::Other;
}

class VantryReader final : public BenchReader {
public:
    explicit VantryReader(bool thorough) : thorough_(thorough) {}
    std::string_view name() const override { return thorough_ ? "Vantry thorough" : "Vantry --fast"; }

    std::vector<Read> read(const GreyImage& image, const ReadSettings& settings) override {
        DecodeOptions options;
        options.symbologyMask = maskOf(settings.only);
        if (settings.only == Sym::Other && settings.beyondNine) options.symbologyMask = SYM_EVERY;
        options.barcodesToFind = 1;
        options.code39Extended = settings.code39FullAscii ? 1 : 0;
        options.showCheckDigit = settings.hideCode128Check ? 0 : 1;
        options.tryHarder = thorough_ ? 1 : 0;
        options.readAddOns = settings.addOns ? 1 : 0;
        reader_.setOptions(options);
        results_.clear();
        std::vector<Read> reads;
        if (reader_.decode(image, results_) != READER_OK) return reads;
        for (std::uint32_t i = 0; i < results_.count(); ++i) {
            const BarcodeResult& r = results_[i];
            const std::string_view bytes(reinterpret_cast<const char*>(r.text.bytes()), r.text.length());
            // Decoded characters are bytes; Code 128 and Code 39 Full ASCII
            // characters above 127 are ISO 8859-1.
            reads.push_back(Read{symOf(r.symbology), latin1ToUtf8(bytes)});
        }
        return reads;
    }

private:
    bool thorough_;
    Reader reader_;
    ResultList results_;
};

}  // namespace

std::unique_ptr<BenchReader> makeVantryReader(bool thorough) { return std::make_unique<VantryReader>(thorough); }

}  // namespace vantry::bench
