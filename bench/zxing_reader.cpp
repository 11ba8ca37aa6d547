// zxing-cpp as a peer, at its most thorough: try harder (every row), every
// linear format, the image scanned across its rows and across its columns,
// and again on copies downscaled by 3 while the longer side exceeds 500
// pixels, the library's own downscale steps.
//
// The library does the column pass and the downscaled passes itself when
// asked (tryRotate, tryDownscale), but Debian builds it with its assertions
// enabled, and its merging of the results of those passes fails an assertion
// (Result::operator== expects a result seen on one scan line) on many images
// of the corpus, aborting the process. So each pass is a call of its own
// with those two switches off, and the texts are merged here. A read that
// still aborts is abandoned by jumping back out of the abort signal, counted,
// and reports nothing.
#define ZX_USE_UTF8 1
#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include <csetjmp>
#include <csignal>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "bench/readers.h"

namespace vantry::bench {
namespace {

using ZXing::BarcodeFormat;

// zxing-cpp's defaults for its downscaled passes.
constexpr std::uint32_t kDownscaleThreshold = 500;
constexpr std::uint32_t kDownscaleFactor = 3;

constexpr std::array<std::pair<BarcodeFormat, Sym>, 11> kFormats{{
    {BarcodeFormat::Code128, Sym::Code128},
    {BarcodeFormat::Code39, Sym::Code39},
    {BarcodeFormat::ITF, Sym::I2of5},
    {BarcodeFormat::EAN13, Sym::Ean13},
    {BarcodeFormat::EAN8, Sym::Ean8},
    {BarcodeFormat::Codabar, Sym::Codabar},
    {BarcodeFormat::UPCA, Sym::Upca},
    {BarcodeFormat::UPCE, Sym::Upce},
    {BarcodeFormat::Code93, Sym::Code93},
    {BarcodeFormat::DataBar, Sym::DataBar},
    {BarcodeFormat::DataBarExpanded, Sym::DataBarExpanded},
}};

ZXing::BarcodeFormats formatsOf(Sym only) {
    for (const auto& [format, sym] : kFormats) {
        if (sym == only) return format;
    }
    // zxing-cpp 1.4 has no Code 11 and no DataBar Limited; every linear format it reads is enabled.
    return BarcodeFormat::LinearCodes;
}

Sym symOf(BarcodeFormat format) {
    for (const auto& [f, sym] : kFormats) {
        if (f == format) return sym;
    }
    return Sym::Other;
}

// A grey picture of the reader's own: a downscaled or transposed copy.
struct Layer {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;

    ZXing::ImageView view() const {
        return {pixels.data(), static_cast<int>(width), static_cast<int>(height), ZXing::ImageFormat::Lum};
    }
};

Layer copyOf(const GreyImage& image) {
    Layer layer{image.width, image.height, {}};
    layer.pixels.assign(image.pixels, image.pixels + static_cast<std::size_t>(image.width) * image.height);
    return layer;
}

// Each pixel the mean of a factor x factor block; a partial block at the
// right or bottom edge is dropped.
Layer downscaled(const Layer& source, std::uint32_t factor) {
    Layer layer{source.width / factor, source.height / factor, {}};
    layer.pixels.resize(static_cast<std::size_t>(layer.width) * layer.height);
    for (std::uint32_t y = 0; y < layer.height; ++y) {
        for (std::uint32_t x = 0; x < layer.width; ++x) {
            std::uint32_t sum = 0;
            for (std::uint32_t dy = 0; dy < factor; ++dy) {
                const std::size_t row = static_cast<std::size_t>(y * factor + dy) * source.width;
                for (std::uint32_t dx = 0; dx < factor; ++dx) sum += source.pixels[row + x * factor + dx];
            }
            layer.pixels[static_cast<std::size_t>(y) * layer.width + x] = static_cast<std::uint8_t>(sum / (factor * factor));
        }
    }
    return layer;
}

// Rows become columns: the column pass as a row pass.
Layer transposed(const Layer& source) {
    Layer layer{source.height, source.width, {}};
    layer.pixels.resize(source.pixels.size());
    for (std::uint32_t y = 0; y < source.height; ++y) {
        for (std::uint32_t x = 0; x < source.width; ++x) {
            layer.pixels[static_cast<std::size_t>(x) * layer.width + y] =
                source.pixels[static_cast<std::size_t>(y) * source.width + x];
        }
    }
    return layer;
}

// Where an abort inside the library returns to; null outside a read.
sigjmp_buf* abortLanding = nullptr;

extern "C" void landAfterAbort(int) {
    if (abortLanding != nullptr) siglongjmp(*abortLanding, 1);
}

// Runs one read with the abort signal routed back here. The library's
// objects of an abandoned read are leaked, never reused.
bool readGuarded(const ZXing::ImageView& view, const ZXing::DecodeHints& hints, ZXing::Results& results) {
    struct sigaction landing {};
    struct sigaction previous {};
    landing.sa_handler = landAfterAbort;
    sigemptyset(&landing.sa_mask);
    sigaction(SIGABRT, &landing, &previous);
    sigjmp_buf jump;
    bool completed = false;
    if (sigsetjmp(jump, 1) == 0) {
        abortLanding = &jump;
        results = ZXing::ReadBarcodes(view, hints);
        completed = true;
    }
    abortLanding = nullptr;
    sigaction(SIGABRT, &previous, nullptr);
    return completed;
}

class ZxingReader final : public BenchReader {
public:
    std::string_view name() const override { return "zxing-cpp"; }

    std::vector<Read> read(const GreyImage& image, const ReadSettings& settings) override {
        ZXing::DecodeHints hints;
        hints.setFormats(formatsOf(settings.only));
        hints.setTryHarder(true);
        hints.setTryRotate(false);
        hints.setTryDownscale(false);
        hints.setTryCode39ExtendedMode(settings.code39FullAscii);
        hints.setReturnCodabarStartEnd(false);
        hints.setEanAddOnSymbol(settings.addOns ? ZXing::EanAddOnSymbol::Read : ZXing::EanAddOnSymbol::Ignore);
        std::vector<Read> reads;
        Layer layer = copyOf(image);
        while (true) {
            readPass(layer.view(), hints, reads);
            readPass(transposed(layer).view(), hints, reads);
            if (std::max(layer.width, layer.height) <= kDownscaleThreshold ||
                std::min(layer.width, layer.height) < kDownscaleFactor) {
                break;
            }
            layer = downscaled(layer, kDownscaleFactor);
        }
        return reads;
    }

    unsigned abandoned() const override { return abandoned_; }

    bool hasSymbology(Sym sym) const override {
        return std::any_of(kFormats.begin(), kFormats.end(), [sym](const auto& f) { return f.second == sym; });
    }

private:
    // Adds the pass's results whose symbology and text are new.
    void readPass(const ZXing::ImageView& view, const ZXing::DecodeHints& hints, std::vector<Read>& reads) {
        ZXing::Results results;
        if (!readGuarded(view, hints, results)) {
            ++abandoned_;
            return;
        }
        for (const ZXing::Result& result : results) {
            if (!result.isValid()) continue;
            Read read{symOf(result.format()), result.text()};
            const bool known = std::any_of(reads.begin(), reads.end(),
                                           [&](const Read& r) { return r.sym == read.sym && r.text == read.text; });
            if (!known) reads.push_back(std::move(read));
        }
    }

    unsigned abandoned_ = 0;
};

}  // namespace

std::unique_ptr<BenchReader> makeZxingReader() { return std::make_unique<ZxingReader>(); }

}  // namespace vantry::bench
