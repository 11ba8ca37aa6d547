#include "tests/support/golden.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <string_view>

#include "tests/support/scan.h"
#include "tests/support/symbols.h"

namespace vantry::test {

namespace {

struct NamedSymbology {
    std::string_view name;
    std::uint32_t mask;
};

constexpr std::array<NamedSymbology, 9> kSymbologies{{
    {"code128", SYM_CODE128}, {"code39", SYM_CODE39}, {"itf", SYM_I2OF5},
    {"ean13", SYM_EAN13}, {"ean8", SYM_EAN8}, {"codabar", SYM_CODABAR},
    {"code11", SYM_CODE11}, {"upca", SYM_UPCA}, {"upce", SYM_UPCE},
}};
static_assert(kSymbologies.size() == 9);

struct GoldenSymbol {
    std::string_view name;
    std::uint32_t symbology;
    std::string_view data;
    bool checkCharacter;
    bool fullAscii;
};

// One symbol per symbology, plus the forms that option sets change: a Code 39
// with its check character and one in Full ASCII, an EAN-13 whose left half
// has the shape of a UPC-E, and a UPC-E whose last digit ends in a wide bar.
constexpr std::array<GoldenSymbol, 12> kGoldenSymbols{{
    {"code128", SYM_CODE128, "Vantry-128", false, false},
    {"code39", SYM_CODE39, "CODE-39", false, false},
    {"code39-check", SYM_CODE39, "VANTRY", true, false},
    {"code39-ascii", SYM_CODE39, "Vantry+39", false, true},
    {"itf", SYM_I2OF5, "1234567890", false, false},
    {"ean13", SYM_EAN13, "123456789012", false, false},
    {"ean13-isbn", SYM_EAN13, "978014001399", false, false},
    {"ean8", SYM_EAN8, "1234567", false, false},
    {"codabar", SYM_CODABAR, "A123456B", true, false},
    {"code11", SYM_CODE11, "123-45", true, false},
    {"upca", SYM_UPCA, "01234567890", false, false},
    {"upce", SYM_UPCE, "0123456", false, false},
}};
static_assert(kGoldenSymbols.size() == 12);

// Upright, turned off the scan directions, on one, steep, and upside down.
constexpr std::array<double, 5> kGoldenAngles{0.0, 12.0, 45.0, 100.0, 190.0};
static_assert(kGoldenAngles.size() == 5);

constexpr std::uint32_t kModuleWidth = 2;
constexpr std::uint32_t kBarHeight = 40;
constexpr std::uint32_t kMargin = 20;
constexpr std::uint32_t kNoiseWidth = 320;
constexpr std::uint32_t kNoiseHeight = 240;
constexpr std::uint8_t kNoiseGrey = 160;
constexpr std::uint32_t kNoiseAmplitude = 40;
constexpr std::uint32_t kNoiseSeed = 11;
constexpr std::uint32_t kManyToFind = 5;
// The middle region leaves this share of each side out.
constexpr std::int32_t kRegionMarginDivisor = 8;

Picture renderSymbol(const GoldenSymbol& symbol) {
    RenderSpec spec;
    spec.symbology = symbol.symbology;
    spec.data = std::string(symbol.data);
    spec.moduleWidth = kModuleWidth;
    spec.barHeight = kBarHeight;
    spec.addCheckCharacter = symbol.checkCharacter;
    spec.fullAscii = symbol.fullAscii;
    return render(spec);
}

void paste(const Picture& from, Picture& to, std::uint32_t x, std::uint32_t y) {
    for (std::uint32_t row = 0; row < from.height && y + row < to.height; ++row) {
        for (std::uint32_t col = 0; col < from.width && x + col < to.width; ++col) {
            to.at(x + col, y + row) = from.at(col, row);
        }
    }
}

// Three symbols of different symbologies stacked on one canvas, for the
// order of several results.
Picture threeSymbols() {
    const Picture a = renderSymbol(kGoldenSymbols[0]);
    const Picture b = renderSymbol(kGoldenSymbols[5]);
    const Picture c = renderSymbol(kGoldenSymbols[4]);
    const std::uint32_t width = std::max({a.width, b.width, c.width}) + 2 * kMargin;
    Picture canvas(width, a.height + b.height + c.height + 2 * kMargin);
    paste(a, canvas, kMargin, kMargin);
    paste(b, canvas, kMargin + 30, kMargin + a.height);
    paste(c, canvas, kMargin + 10, kMargin + a.height + b.height);
    return canvas;
}

std::vector<GoldenOptionSet> renderedOptionSets() {
    std::vector<GoldenOptionSet> sets;
    for (const NamedSymbology& s : kSymbologies) {
        sets.push_back({std::string(s.name), optionsFor(s.mask), false});
    }
    sets.push_back({"all", optionsFor(SYM_ALL), false});
    sets.push_back({"all-n5", optionsFor(SYM_ALL, kManyToFind), false});
    GoldenOptionSet shown{"all-shown", optionsFor(SYM_ALL), false};
    shown.options.verifyCheckDigit = 1;
    shown.options.showStartStop = 1;
    shown.options.code39Extended = 1;
    shown.options.upceToUpca = 1;
    sets.push_back(shown);
    GoldenOptionSet hidden{"all-hidden", optionsFor(SYM_ALL), false};
    hidden.options.verifyCheckDigit = 1;
    hidden.options.showCheckDigit = 0;
    hidden.options.traceOutline = 0;
    sets.push_back(hidden);
    GoldenOptionSet runs{"all-runs", optionsFor(SYM_ALL), false};
    runs.options.runsOnly = 1;
    sets.push_back(runs);
    sets.push_back({"all-region", optionsFor(SYM_ALL), true});
    return sets;
}

Region middleRegion(const GreyImage& image) {
    const auto w = static_cast<std::int32_t>(image.width);
    const auto h = static_cast<std::int32_t>(image.height);
    return Region{w / kRegionMarginDivisor, h / kRegionMarginDivisor,
                  w - 2 * (w / kRegionMarginDivisor), h - 2 * (h / kRegionMarginDivisor)};
}

// Bytes outside printable ASCII, the backslash and the bar as \xHH, so that
// every line stays one line and fields stay apart.
std::string escaped(const std::uint8_t* bytes, std::uint32_t length) {
    std::string out;
    for (std::uint32_t i = 0; i < length; ++i) {
        const std::uint8_t b = bytes[i];
        if (b < 0x20 || b > 0x7e || b == '\\' || b == '|') {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

std::string symbologyName(std::uint32_t symbology) {
    for (const NamedSymbology& s : kSymbologies) {
        if (s.mask == symbology) return std::string(s.name);
    }
    return "sym" + std::to_string(symbology);
}

std::string describe(BarcodeResult& r) {
    std::string out = symbologyName(r.symbology);
    out.append(" \"").append(escaped(r.text.bytes(), r.text.length())).append("\"");
    if (!(r.data.length() == r.text.length() &&
          std::equal(r.data.bytes(), r.data.bytes() + r.data.length(), r.text.bytes()))) {
        out.append(" data=\"").append(escaped(r.data.bytes(), r.data.length())).append("\"");
    }
    out.append(" bars=").append(std::to_string(r.barCount)).append(r.forward != 0 ? " fwd" : " rev");
    for (const Point& p : r.corners) out.append(" ").append(std::to_string(p.x)).append(",").append(std::to_string(p.y));
    return out;
}

std::string goldenLine(const std::string& name, const GoldenOptionSet& set, const GreyImage& image,
                       Reader& reader) {
    reader.setOptions(set.options);
    ResultList results;
    const Region region = middleRegion(image);
    const int status = reader.decode(image, results, set.middleRegion ? &region : nullptr);
    std::string line = name + " [" + set.name + "]";
    if (status != READER_OK) return line + " status " + std::to_string(status);
    if (results.count() == 0) return line + " -";
    for (std::uint32_t i = 0; i < results.count(); ++i) line.append(" | ").append(describe(results[i]));
    return line;
}

}  // namespace

std::vector<std::string> goldenLinesOf(const std::string& name, const GreyImage& image,
                                       const std::vector<GoldenOptionSet>& sets) {
    Reader reader;
    std::vector<std::string> lines;
    for (const GoldenOptionSet& set : sets) lines.push_back(goldenLine(name, set, image, reader));
    return lines;
}

std::vector<std::string> renderedGoldenLines() {
    const std::vector<GoldenOptionSet> sets = renderedOptionSets();
    std::vector<std::string> lines;
    const auto add = [&](const std::string& name, const Picture& picture) {
        GreyImage image;
        picture.toGrey(image);
        for (std::string& line : goldenLinesOf(name, image, sets)) lines.push_back(std::move(line));
    };
    for (const GoldenSymbol& symbol : kGoldenSymbols) {
        const Picture picture = renderSymbol(symbol);
        for (const double degrees : kGoldenAngles) {
            add(std::string(symbol.name) + "@" + std::to_string(static_cast<int>(degrees)),
                placedAndRotated(picture, degrees, kMargin));
        }
    }
    const Picture three = threeSymbols();
    add("three@0", three);
    add("three@30", rotate(three, 30.0));
    add("noise", addNoise(Picture(kNoiseWidth, kNoiseHeight, kNoiseGrey), kNoiseAmplitude, kNoiseSeed));
    return lines;
}

std::uint32_t corpusFolderMask(const std::string& folder) {
    const std::string stem = folder.substr(0, folder.find('-'));
    for (const NamedSymbology& s : kSymbologies) {
        if (s.name == stem) return s.mask;
    }
    return SYM_ALL;
}

std::vector<GoldenOptionSet> corpusOptionSets(std::uint32_t folderMask, bool fullAscii) {
    std::vector<GoldenOptionSet> sets;
    GoldenOptionSet own{"own", optionsFor(folderMask), false};
    own.options.code39Extended = fullAscii ? 1 : 0;
    sets.push_back(own);
    sets.push_back({"all", optionsFor(SYM_ALL), false});
    sets.push_back({"all-n5", optionsFor(SYM_ALL, kManyToFind), false});
    GoldenOptionSet shown{"all-shown", optionsFor(SYM_ALL), false};
    shown.options.verifyCheckDigit = 1;
    shown.options.showCheckDigit = 0;
    shown.options.showStartStop = 1;
    shown.options.code39Extended = 1;
    shown.options.upceToUpca = 1;
    shown.options.traceOutline = 0;
    sets.push_back(shown);
    sets.push_back({"all-region", optionsFor(SYM_ALL), true});
    return sets;
}

std::vector<std::string> readGoldenFile(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) lines.push_back(line);
    return lines;
}

std::vector<std::string> goldenDifferences(const std::vector<std::string>& expected,
                                           const std::vector<std::string>& actual, std::size_t limit) {
    std::vector<std::string> differences;
    const std::size_t n = std::max(expected.size(), actual.size());
    for (std::size_t i = 0; i < n && differences.size() < limit; ++i) {
        const std::string want = i < expected.size() ? expected[i] : "(no line)";
        const std::string got = i < actual.size() ? actual[i] : "(no line)";
        if (want != got) {
            differences.push_back("line " + std::to_string(i + 1) + "\n  golden: " + want + "\n  now:    " + got);
        }
    }
    return differences;
}

}  // namespace vantry::test
