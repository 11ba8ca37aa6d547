// Writes the seed corpora of the fuzz targets from rendered symbols:
//   make_seeds OUTPUT_DIR
// creates OUTPUT_DIR/decoder_fuzz, reader_fuzz, image_file_fuzz and metafile_fuzz, each
// with one file per seed, in the input layouts the targets describe.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "engine/reader.h"
#include "tests/support/metafile_writer.h"
#include "tests/support/symbols.h"
#include "tests/support/zint_encoding.h"

namespace {

namespace fs = std::filesystem;
using vantry::test::Picture;
using vantry::test::RenderSpec;
using Bytes = std::vector<std::uint8_t>;

// The largest side the reader target makes: 40 + 159.
constexpr std::uint32_t kLargestSide = 199;
constexpr std::uint32_t kSmallestSide = 40;
// The symbologies read from runs need a light margin of 10 samples; the
// others are found by a whole-line search and need next to none.
constexpr std::uint32_t kRunQuietModules = 6;
constexpr std::uint32_t kLineQuietModules = 2;
constexpr std::uint32_t kBarHeight = 30;
constexpr std::uint8_t kLocateBit = 0x10;
constexpr std::uint8_t kLongWidth = 0xFF;
constexpr std::uint8_t kShowCheckDigit = 0x02;
constexpr std::uint8_t kTraceOutline = 0x40;
constexpr std::uint8_t kRegionFollows = 0x80;
constexpr std::uint8_t kLightMargin = 15;

struct Seed {
    std::string_view name;
    std::uint32_t symbology;
    std::string_view data;
    std::uint8_t decoder;  // position in the decoder target's order
};

// The decoder target's order: the line searchers, then the run readers.
constexpr std::uint8_t kLineSearchers = 5;
constexpr std::array kSeeds{
    Seed{"upca", vantry::SYM_UPCA, "01234567890", 0},  Seed{"ean13", vantry::SYM_EAN13, "123456789012", 1},
    Seed{"ean8", vantry::SYM_EAN8, "1234567", 2},       Seed{"code128", vantry::SYM_CODE128, "Ab1", 3},
    Seed{"upce", vantry::SYM_UPCE, "0123456", 4},       Seed{"code39", vantry::SYM_CODE39, "AB", 5},
    Seed{"i2of5", vantry::SYM_I2OF5, "1234", 6},        Seed{"codabar", vantry::SYM_CODABAR, "A12B", 7},
    Seed{"code11", vantry::SYM_CODE11, "12", 8},
};

RenderSpec specFor(const Seed& seed, std::uint32_t module) {
    RenderSpec spec;
    spec.symbology = seed.symbology;
    spec.data = std::string(seed.data);
    spec.moduleWidth = module;
    spec.barHeight = kBarHeight;
    spec.quietZone = seed.decoder < kLineSearchers ? kLineQuietModules : kRunQuietModules;
    spec.wideRatio = 2.5;
    return spec;
}

// Module width 2 where the symbol fits the reader target's images, else 1.
std::uint32_t moduleFor(const Seed& seed) {
    const Picture two = vantry::test::render(specFor(seed, 2));
    return two.width <= kLargestSide ? 2 : 1;
}

void write(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void appendWidth(Bytes& bytes, std::uint32_t width) {
    if (width < kLongWidth) {
        bytes.push_back(static_cast<std::uint8_t>(width));
        return;
    }
    bytes.push_back(kLongWidth);
    for (int shift = 0; shift < 24; shift += 8) bytes.push_back(static_cast<std::uint8_t>(width >> shift));
}

// A run (bars only, forward and reversed) and a whole line (light margins
// around the bars) per symbology and module width.
void decoderSeeds(const fs::path& dir) {
    for (const Seed& seed : kSeeds) {
        for (std::uint32_t module : {1u, 3u}) {
            std::vector<std::uint32_t> widths = vantry::test::elementWidths(specFor(seed, module));
            const std::string stem = std::string(seed.name) + "-m" + std::to_string(module);
            for (bool reversed : {false, true}) {
                if (reversed) std::reverse(widths.begin(), widths.end());
                Bytes run{seed.decoder, kShowCheckDigit};
                for (std::uint32_t w : widths) appendWidth(run, w);
                write(dir / (stem + (reversed ? "-run-reversed" : "-run")), run);
            }
            Bytes line{static_cast<std::uint8_t>(seed.decoder | kLocateBit), kShowCheckDigit, kLightMargin};
            for (std::uint32_t w : widths) appendWidth(line, w);
            line.push_back(kLightMargin);
            write(dir / (stem + "-line"), line);
        }
    }
}

Bytes readerSeed(const Picture& picture, std::uint8_t barcodesToFind, bool region) {
    Bytes bytes{static_cast<std::uint8_t>(picture.width - kSmallestSide),
                static_cast<std::uint8_t>(picture.height - kSmallestSide)};
    const std::uint16_t mask = vantry::SYM_ALL;
    bytes.push_back(static_cast<std::uint8_t>(mask & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(mask >> 8));
    bytes.push_back(barcodesToFind);
    bytes.push_back(static_cast<std::uint8_t>(kShowCheckDigit | kTraceOutline | (region ? kRegionFollows : 0)));
    if (region) {
        // A region holding all but a 3-pixel border.
        const std::array<std::int16_t, 4> r{3, 3, static_cast<std::int16_t>(picture.width - 7),
                                            static_cast<std::int16_t>(picture.height - 7)};
        for (std::int16_t v : r) {
            bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        }
    }
    bytes.insert(bytes.end(), picture.pixels.begin(), picture.pixels.end());
    return bytes;
}

// Fits the picture into the reader target's largest image, cropping the
// middle when it is larger and padding with white when smaller than 60.
Picture fitted(const Picture& picture) {
    constexpr std::uint32_t kScannedSide = 60;
    const std::uint32_t w = std::clamp(picture.width, kScannedSide, kLargestSide);
    const std::uint32_t h = std::clamp(picture.height, kScannedSide, kLargestSide);
    const auto x = static_cast<std::int32_t>(w / 2) - static_cast<std::int32_t>(picture.width / 2);
    const auto y = static_cast<std::int32_t>(h / 2) - static_cast<std::int32_t>(picture.height / 2);
    return vantry::test::placeOnCanvas(picture, w, h, x, y);
}

unsigned readsOf(const Picture& picture) {
    vantry::GreyImage image;
    picture.toGrey(image);
    vantry::Reader reader;
    vantry::DecodeOptions options;
    options.symbologyMask = vantry::SYM_ALL;
    reader.setOptions(options);
    vantry::ResultList results;
    reader.decode(image, results);
    return results.count();
}

void readerSeeds(const fs::path& dir, unsigned& readable, unsigned& total) {
    for (const Seed& seed : kSeeds) {
        const Picture symbol = vantry::test::render(specFor(seed, moduleFor(seed)));
        const std::string stem(seed.name);
        const Picture upright = fitted(symbol);
        const Picture turned = fitted(vantry::test::rotate(symbol, 30.0));
        for (const auto& [picture, name] : {std::pair{&upright, "upright"}, std::pair{&turned, "turned30"}}) {
            ++total;
            if (readsOf(*picture) != 0) ++readable;
            else std::cerr << "make_seeds: " << stem << '-' << name << " is not read\n";
            write(dir / (stem + '-' + name), readerSeed(*picture, 1, false));
        }
        write(dir / (stem + "-two-wanted-region"), readerSeed(upright, 2, true));
    }
}

Bytes encoded(const Picture& picture, const char* format, std::uint8_t suffix) {
    QImage image(static_cast<int>(picture.width), static_cast<int>(picture.height), QImage::Format_Grayscale8);
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        std::copy_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width, picture.width,
                    image.scanLine(static_cast<int>(y)));
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format)) return {};
    Bytes bytes{suffix};
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

void imageFileSeeds(const fs::path& dir) {
    struct Format {
        const char* name;
        std::uint8_t suffix;  // the image target's suffix choice
    };
    constexpr std::array kFormats{Format{"png", 1}, Format{"bmp", 2}, Format{"jpg", 4}, Format{"tif", 5},
                                  Format{"pgm", 0}};
    // Two symbols are plenty: the loader does not care what the pixels show.
    for (const Seed& seed : {kSeeds[1], kSeeds[5]}) {
        const Picture symbol = vantry::test::render(specFor(seed, 1));
        for (const Format& format : kFormats) {
            const Bytes bytes = encoded(symbol, format.name, format.suffix);
            if (bytes.empty()) {
                std::cerr << "make_seeds: no " << format.name << " writer here\n";
                continue;
            }
            write(dir / (std::string(seed.name) + '.' + format.name), bytes);
        }
    }
}

// zint's EMF of two symbols, one turned, and a WMF of rectangles and one
// of polygons, as the metafile target reads them.
void metafileSeeds(const fs::path& dir) {
    constexpr std::int32_t kModuleUnits = 10;
    constexpr std::int32_t kBarHeight = 300;
    constexpr std::int32_t kQuietModules = 10;
    constexpr std::uint32_t kBlack = 0x000000;
    constexpr std::uint16_t kNullPen = 5;
    vantry::test::zint::writeFile(specFor(kSeeds[5], 1), (dir / "code39.emf").string());
    vantry::test::zint::writeFile(specFor(kSeeds[1], 1), (dir / "ean13-turned.emf").string(), 90);
    for (const bool polygons : {false, true}) {
        const auto bars = vantry::test::barRectangles(specFor(kSeeds[polygons ? 1 : 5], 1), kModuleUnits, kBarHeight,
                                                      kQuietModules);
        const auto width = static_cast<std::int16_t>(bars.back().right + kQuietModules * kModuleUnits);
        const auto height = static_cast<std::int16_t>(kBarHeight + 2 * kQuietModules * kModuleUnits);
        vantry::test::WmfWriter wmf(0, 0, width, height);
        if (!polygons) wmf.setWindow(0, 0, width, height);
        wmf.select(wmf.createPen(kBlack, 0, kNullPen));
        wmf.select(wmf.createBrush(kBlack));
        for (const auto& b : bars) {
            const auto l = static_cast<std::int16_t>(b.left), t = static_cast<std::int16_t>(b.top);
            const auto r = static_cast<std::int16_t>(b.right), d = static_cast<std::int16_t>(b.bottom);
            if (polygons) {
                wmf.polygon({{l, t}, {r, t}, {r, d}, {l, d}});
            } else {
                wmf.rectangle(l, t, r, d);
            }
        }
        const std::string bytes = wmf.bytes();
        write(dir / (polygons ? "ean13-polygons.wmf" : "code39-rectangles.wmf"), Bytes(bytes.begin(), bytes.end()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_seeds OUTPUT_DIR\n";
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path decoders = root / "decoder_fuzz";
    const fs::path reader = root / "reader_fuzz";
    const fs::path images = root / "image_file_fuzz";
    const fs::path metafiles = root / "metafile_fuzz";
    for (const fs::path& dir : {decoders, reader, images, metafiles}) fs::create_directories(dir);
    decoderSeeds(decoders);
    unsigned readable = 0;
    unsigned total = 0;
    readerSeeds(reader, readable, total);
    imageFileSeeds(images);
    metafileSeeds(metafiles);
    std::cout << "make_seeds: " << readable << " of " << total << " reader seeds hold a symbol the reader reads\n";
    return 0;
}
