// Time of one Reader::decode on rendered symbols: a Code 39 upright and at
// 45 degrees on a small and a large canvas, every other symbology on the
// small canvas, and canvases without any barcode, where the scan has to run
// both passes over every direction before it gives up.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/reader.h"
#include "engine/types.h"
#include "tests/support/symbols.h"

namespace {

using vantry::GreyImage;
using vantry::test::Picture;

struct Canvas {
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t moduleWidth;  // pixels per module of the symbol drawn on it
    std::uint32_t barHeight;
};

constexpr Canvas kSmall{640, 480, 3, 80};
constexpr Canvas kLarge{2000, 1500, 5, 200};

// The symbology mask of the application's defaults: all nine.
constexpr std::uint32_t kAllSymbologies = vantry::SYM_ALL;

// Amplitude of the grey noise of the textured blank canvas: strong enough
// that most scan lines break into many elements the decoders must reject.
constexpr std::uint32_t kTextureAmplitude = 40;
constexpr std::uint8_t kTextureGrey = 160;
constexpr std::uint32_t kTextureSeed = 7;

struct SymbolCase {
    std::string_view name;
    std::uint32_t symbology;
    std::string_view data;
};

// One symbol per symbology; the data of the EAN/UPC family leaves the check
// digit to the renderer.
constexpr std::array kSymbols{
    SymbolCase{"Code39", vantry::SYM_CODE39, "VANTRY"},
    SymbolCase{"Code128", vantry::SYM_CODE128, "Vantry-1"},
    SymbolCase{"I2of5", vantry::SYM_I2OF5, "12345678"},
    SymbolCase{"EAN13", vantry::SYM_EAN13, "123456789012"},
    SymbolCase{"EAN8", vantry::SYM_EAN8, "1234567"},
    SymbolCase{"Codabar", vantry::SYM_CODABAR, "A123456B"},
    SymbolCase{"Code11", vantry::SYM_CODE11, "123-45"},
    SymbolCase{"UPCA", vantry::SYM_UPCA, "01234567890"},
    SymbolCase{"UPCE", vantry::SYM_UPCE, "0123456"},
};
static_assert(kSymbols.size() == 9);

// The symbol rendered, turned and centred on a white canvas.
std::unique_ptr<GreyImage> symbolImage(const SymbolCase& symbol, const Canvas& canvas, double degrees) {
    vantry::test::RenderSpec spec;
    spec.symbology = symbol.symbology;
    spec.data = std::string(symbol.data);
    spec.moduleWidth = canvas.moduleWidth;
    spec.barHeight = canvas.barHeight;
    Picture picture = vantry::test::render(spec);
    if (degrees != 0.0) picture = vantry::test::rotate(picture, degrees);
    const auto x = static_cast<std::int32_t>(canvas.width / 2) - static_cast<std::int32_t>(picture.width / 2);
    const auto y = static_cast<std::int32_t>(canvas.height / 2) - static_cast<std::int32_t>(picture.height / 2);
    const Picture placed = vantry::test::placeOnCanvas(picture, canvas.width, canvas.height, x, y);
    auto image = std::make_unique<GreyImage>();
    placed.toGrey(*image);
    return image;
}

std::unique_ptr<GreyImage> blankImage(const Canvas& canvas, bool textured) {
    Picture picture(canvas.width, canvas.height, textured ? kTextureGrey : std::uint8_t{255});
    if (textured) picture = vantry::test::addNoise(picture, kTextureAmplitude, kTextureSeed);
    auto image = std::make_unique<GreyImage>();
    picture.toGrey(*image);
    return image;
}

// Decodes the image once per iteration with a reader built once, as an
// application scanning image after image would. expectFound fails the case
// when the symbol is not read, so that a broken decoder does not pass for a
// fast one.
void decodeLoop(benchmark::State& state, const GreyImage& image, bool expectFound) {
    vantry::Reader reader;
    vantry::DecodeOptions options;
    options.symbologyMask = kAllSymbologies;
    options.barcodesToFind = 1;
    reader.setOptions(options);
    vantry::ResultList results;
    for (auto _ : state) {
        results.clear();
        reader.decode(image, results);
        benchmark::DoNotOptimize(results.count());
    }
    if (expectFound && results.count() == 0) state.SkipWithError("the symbol was not read");
    if (!expectFound && results.count() != 0) state.SkipWithError("a barcode was reported on a blank canvas");
    state.counters["pixels"] = static_cast<double>(image.width) * image.height;
}

std::string canvasName(const Canvas& canvas) {
    return std::to_string(canvas.width) + "x" + std::to_string(canvas.height);
}

void registerSymbol(const SymbolCase& symbol, const Canvas& canvas, double degrees) {
    const std::string name = std::string(symbol.name) + "/" + canvasName(canvas) + "/" +
                             std::to_string(static_cast<int>(degrees)) + "deg";
    std::shared_ptr<GreyImage> image = symbolImage(symbol, canvas, degrees);
    benchmark::RegisterBenchmark(name.c_str(), [image](benchmark::State& state) {
        decodeLoop(state, *image, true);
    })->Unit(benchmark::kMillisecond);
}

void registerBlank(const Canvas& canvas, bool textured) {
    const std::string name = std::string("NoBarcode/") + canvasName(canvas) + (textured ? "/noise" : "/white");
    std::shared_ptr<GreyImage> image = blankImage(canvas, textured);
    benchmark::RegisterBenchmark(name.c_str(), [image](benchmark::State& state) {
        decodeLoop(state, *image, false);
    })->Unit(benchmark::kMillisecond);
}

constexpr std::array kAngles{0.0, 45.0};

void registerAll() {
    for (const Canvas& canvas : {kSmall, kLarge}) {
        for (double degrees : kAngles) registerSymbol(kSymbols[0], canvas, degrees);
    }
    for (std::size_t i = 1; i < kSymbols.size(); ++i) {
        for (double degrees : kAngles) registerSymbol(kSymbols[i], kSmall, degrees);
    }
    for (const Canvas& canvas : {kSmall, kLarge}) {
        registerBlank(canvas, false);
        registerBlank(canvas, true);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
