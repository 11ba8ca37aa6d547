// The module grid on profiles computed exactly: EAN/UPC symbols with modules
// of one and a half pixels (three samples) under a blur wide enough to merge
// their narrow elements, read forwards and backwards. The grid's drawing of
// the symbol must read, through the same decoders as any line, as the symbol
// itself; a symbol of another symbology must not be drawn as one. Under a
// blur past a module, with noise, EAN-13, UPC-A and EAN-8 still read; a
// symbol with a wrong check digit, profiles of noise alone, and the longer
// symbols whose ends are an EAN-8's halves do not read as one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/thorough/adaptive_edges.h"
#include "engine/thorough/line_reader.h"
#include "engine/thorough/module_grid.h"
#include "tests/engine/blurred_profiles.h"
#include "tests/support/symbols.h"

namespace vantry {
namespace {

constexpr double kSamplesPerModule = 3.0;

// The profile across the symbol (modules of one pixel as zint draws them),
// blurred by a Gaussian of blurModules standard deviation, and the positions
// of its first and last edge in samples.
std::vector<float> profileOf(const test::RenderSpec& spec, double blurModules, bool backwards, double& first,
                             double& last, double growth = 0.0) {
    test::ProfileLook look;
    look.samplesPerModule = kSamplesPerModule;
    look.blurModules = blurModules;
    look.growth = growth;
    return test::blurredProfile(test::elementWidths(spec), look, backwards, first, last);
}

// Sensor noise: each sample moved by a value spread about evenly within
// +-amplitude (the sum of two uniform draws), the same for a seed.
void addNoise(std::vector<float>& profile, double amplitude, std::uint32_t seed) {
    std::uint32_t state = seed * 2654435761u + 1u;
    const auto uniform = [&]() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) - 0.5;
    };
    for (float& sample : profile) sample += static_cast<float>(amplitude * (uniform() + uniform()));
}

// Noise between two quiet zones, as long as a symbol of `modules` modules
// and of a symbol's contrast, smoothed over a module or two (by the seed).
std::vector<float> smoothNoise(std::size_t modules, std::uint32_t seed) {
    const std::size_t quiet = 36;
    const auto inside = static_cast<std::size_t>(static_cast<double>(modules) * kSamplesPerModule);
    std::vector<float> raw(inside, 0.0f);
    addNoise(raw, 340.0, seed);
    std::vector<float> profile(2 * quiet + inside, 210.0f);
    const std::size_t smooth = 2 + seed % 4;
    for (std::size_t i = 0; i < inside; ++i) {
        double sum = 0.0;
        std::size_t n = 0;
        for (std::size_t k = i >= smooth ? i - smooth : 0; k <= i + smooth && k < inside; ++k, ++n) sum += raw[k];
        profile[quiet + i] = static_cast<float>(std::clamp(125.0 + sum / n, 40.0, 210.0));
    }
    return profile;
}

// The element widths of an EAN-13 of the 13 digits given, whatever its check
// digit: start guard, the left half in the number sets the first digit
// calls for, middle guard, the right half, end guard.
std::vector<std::uint32_t> ean13Widths(const char* digits) {
    static constexpr std::uint8_t kSetA[10] = {0b0001101, 0b0011001, 0b0010011, 0b0111101, 0b0100011,
                                               0b0110001, 0b0101111, 0b0111011, 0b0110111, 0b0001011};
    static constexpr std::uint8_t kEvenParities[10] = {0b000000, 0b001011, 0b001101, 0b001110, 0b010011,
                                                       0b011001, 0b011100, 0b010101, 0b010110, 0b011010};
    std::vector<bool> bars;
    const auto put = [&](std::uint32_t bits, std::uint32_t length) {
        for (std::uint32_t i = 0; i < length; ++i) bars.push_back(((bits >> (length - 1 - i)) & 1) != 0);
    };
    const auto digit = [&](std::size_t i) { return static_cast<std::uint32_t>(digits[i] - '0'); };
    put(0b101, 3);
    for (std::size_t i = 1; i <= 6; ++i) {
        const std::uint32_t a = kSetA[digit(i)];
        std::uint32_t b = 0;  // set B: set A's complement, mirrored
        for (std::uint32_t k = 0; k < 7; ++k) b |= ((~a >> k) & 1) << (6 - k);
        put(((kEvenParities[digit(0)] >> (6 - i)) & 1) != 0 ? b : a, 7);
    }
    put(0b01010, 5);
    for (std::size_t i = 7; i <= 12; ++i) put(~kSetA[digit(i)] & 0x7F, 7);
    put(0b101, 3);
    std::vector<std::uint32_t> widths;
    for (std::size_t m = 0; m < bars.size(); ++m) {
        if (m == 0 || bars[m] != bars[m - 1]) widths.push_back(0);
        ++widths.back();
    }
    return widths;
}

test::RenderSpec spec(std::uint32_t symbology, const char* data) {
    test::RenderSpec s;
    s.symbology = symbology;
    s.data = data;
    s.moduleWidth = 1;
    return s;
}

struct Outcome {
    bool edgesRead = false;  // the line read from its edges alone
    bool gridRead = false;
    bool heavyRead = false;  // read as heavy blur shows it, where the digit-by-digit grid read nothing
    std::uint32_t symbology = 0;
    std::string text;
    std::uint8_t forward = 0;
    double start = 0.0;  // of the grid
    double end = 0.0;
    double misfit = 0.0;
};

std::string textOf(const BarcodeResult& result) {
    return std::string(reinterpret_cast<const char*>(result.text.bytes()), result.text.length());
}

Outcome readProfile(const std::vector<float>& profile, std::uint32_t mask, bool openStart = false,
                    bool openEnd = false) {
    DecodeOptions options;
    options.symbologyMask = mask;
    LineReader lineReader;
    lineReader.setOptions(options);
    AdaptiveEdges edges;
    ElementList elements;
    std::vector<double> starts;
    Outcome out;
    std::int32_t first = 0;
    std::int32_t last = 0;
    if (!edges.extract(profile, false, elements, starts)) return out;
    BarcodeResult result;
    out.edgesRead = lineReader.read(elements, false, false, result, first, last);
    ModuleGrid grid;
    GridReading reading;
    const GridReadOptions gridOptions{.mask = mask, .openStart = openStart, .openEnd = openEnd};
    const bool digitByDigit = grid.read(profile, starts, gridOptions, reading) &&
                              lineReader.read(reading.elements, false, false, result, first, last);
    out.heavyRead = !digitByDigit && grid.readHeavyBlur(profile, starts, gridOptions, reading) &&
                    lineReader.read(reading.elements, false, false, result, first, last);
    out.gridRead = digitByDigit || out.heavyRead;
    if (out.gridRead) {
        out.symbology = result.symbology;
        out.text = textOf(result);
        out.forward = result.forward;
        out.start = reading.start;
        out.end = reading.end;
        out.misfit = reading.misfit;
    }
    return out;
}

TEST(ModuleGrid, ReadsEanAndUpcWhoseNarrowElementsBlurTogether) {
    struct Case {
        test::RenderSpec spec;
        std::uint32_t symbology;
        const char* text;
    };
    const Case cases[] = {
        {spec(SYM_EAN13, "978044101498"), SYM_EAN13, "9780441014989"},
        {spec(SYM_UPCA, "03600029145"), SYM_UPCA, "036000291452"},
        {spec(SYM_EAN8, "1234567"), SYM_EAN8, "12345670"},
        {spec(SYM_UPCE, "0123456"), SYM_UPCE, "01234565"},
    };
    constexpr double kBlurModules = 0.75;
    for (const Case& c : cases) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(std::string(c.text) + (backwards ? ", backwards" : ""));
            double first = 0.0;
            double last = 0.0;
            const auto profile = profileOf(c.spec, kBlurModules, backwards, first, last);
            const Outcome out = readProfile(profile, SYM_ALL);
            EXPECT_FALSE(out.edgesRead) << "the edges alone read it: blur more";
            ASSERT_TRUE(out.gridRead);
            EXPECT_EQ(out.symbology, c.symbology);
            EXPECT_EQ(out.text, c.text);
            EXPECT_EQ(out.forward, backwards ? 0 : 1);
            EXPECT_NEAR(out.start, first, 0.5 * kSamplesPerModule);
            EXPECT_NEAR(out.end, last, 0.5 * kSamplesPerModule);
            EXPECT_LT(out.misfit, 0.2);
        }
    }
}

// Photographed at a slant, a symbol's modules grow from one end to the
// other: here by 8%, a module off in the middle for a grid of equal ones.
TEST(ModuleGrid, ReadsSymbolsInPerspective) {
    constexpr double kBlurModules = 0.6;
    for (const double growth : {0.08, -0.08}) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE("growing by " + std::to_string(growth) + (backwards ? ", backwards" : ""));
            double first = 0.0;
            double last = 0.0;
            const auto profile = profileOf(spec(SYM_EAN13, "978044101498"), kBlurModules, backwards, first, last, growth);
            const Outcome out = readProfile(profile, SYM_ALL);
            ASSERT_TRUE(out.gridRead);
            EXPECT_EQ(out.text, "9780441014989");
            EXPECT_NEAR(out.start, first, 0.5 * kSamplesPerModule);
            EXPECT_NEAR(out.end, last, 0.5 * kSamplesPerModule);
        }
    }
}

// Symbols of other symbologies, as blurred, are not drawn as EAN/UPC ones;
// nor is an EAN-13 when its symbologies are off.
TEST(ModuleGrid, DrawsNothingForOtherSymbols) {
    const test::RenderSpec others[] = {spec(SYM_CODE128, "VANTRY-12345"), spec(SYM_I2OF5, "12345678901234"),
                                       spec(SYM_CODE39, "GRID")};
    for (const test::RenderSpec& other : others) {
        SCOPED_TRACE(other.data);
        double first = 0.0;
        double last = 0.0;
        EXPECT_FALSE(readProfile(profileOf(other, 0.75, false, first, last), SYM_ALL).gridRead);
    }
    double first = 0.0;
    double last = 0.0;
    const auto ean = profileOf(spec(SYM_EAN13, "978044101498"), 0.75, false, first, last);
    EXPECT_FALSE(readProfile(ean, SYM_ALL & ~(SYM_EAN13 | SYM_UPCA | SYM_EAN8 | SYM_UPCE)).gridRead);
}

// Past a module of blur the narrowest bars and spaces have all but gone, and
// digits matched one by one go wrong; the digits are read together.
TEST(ModuleGrid, ReadsEanAndUpcUnderHeavyBlur) {
    struct Case {
        test::RenderSpec spec;
        std::uint32_t symbology;
        const char* text;
        double blurModules;
    };
    const Case cases[] = {
        {spec(SYM_EAN13, "978044101498"), SYM_EAN13, "9780441014989", 1.1},
        {spec(SYM_EAN13, "501234567890"), SYM_EAN13, "5012345678900", 1.25},
        {spec(SYM_UPCA, "03600029145"), SYM_UPCA, "036000291452", 1.1},
    };
    std::uint32_t seed = 1;
    for (const Case& c : cases) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(std::string(c.text) + (backwards ? ", backwards" : ""));
            double first = 0.0;
            double last = 0.0;
            auto profile = profileOf(c.spec, c.blurModules, backwards, first, last);
            addNoise(profile, 2.0, seed++);  // a grey level or so
            const Outcome out = readProfile(profile, SYM_ALL);
            EXPECT_FALSE(out.edgesRead) << "the edges alone read it: blur more";
            ASSERT_TRUE(out.gridRead);
            EXPECT_EQ(out.symbology, c.symbology);
            EXPECT_EQ(out.text, c.text);
            EXPECT_EQ(out.forward, backwards ? 0 : 1);
            EXPECT_NEAR(out.start, first, kSamplesPerModule);
            EXPECT_NEAR(out.end, last, kSamplesPerModule);
        }
    }
}

// Under heavy blur and light falling across the symbol the known modules
// place a grid's ends only to a module or two, and a grid a module in may
// still find a reading whose check digit holds, its outer digits bent to the
// shifted light: the ends are placed with the digits.
TEST(ModuleGrid, PlacesTheEndsOfHeavilyBlurredSymbolsWithTheirDigits) {
    struct Case {
        test::RenderSpec spec;
        const char* text;
        double blurModules;
        bool backwards;
        std::uint32_t noiseSeed;
    };
    const Case cases[] = {
        {spec(SYM_UPCA, "03600029145"), "036000291452", 1.2, false, 35},
        {spec(SYM_EAN13, "978044101498"), "9780441014989", 1.1, true, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " under a blur of " + std::to_string(c.blurModules));
        double first = 0.0;
        double last = 0.0;
        auto profile = profileOf(c.spec, c.blurModules, c.backwards, first, last);
        // The light falls by 30% from one end of the line to the other.
        for (std::size_t k = 0; k < profile.size(); ++k) {
            profile[k] *= static_cast<float>(1.0 - 0.3 * static_cast<double>(k) / static_cast<double>(profile.size()));
        }
        addNoise(profile, 6.0, c.noiseSeed);
        const Outcome out = readProfile(profile, SYM_ALL);
        ASSERT_TRUE(out.heavyRead);
        EXPECT_EQ(out.text, c.text);
        EXPECT_NEAR(out.start, first, kSamplesPerModule);
        EXPECT_NEAR(out.end, last, kSamplesPerModule);
    }
}

// What heavy blur leaves is matched against every digit the symbol may have,
// so what must hold is checked hard: a symbol whose check digit is wrong is
// not read as the nearest one whose check digit holds, at any blur; nor is
// noise, smooth or rough, read as a symbol.
TEST(ModuleGrid, ReadsNothingWhereNoSymbolHolds) {
    test::ProfileLook look;
    look.samplesPerModule = kSamplesPerModule;
    for (const double blur : {0.6, 0.9, 1.1, 1.3}) {
        for (const char* digits : {"9780441014988", "5012345678901"}) {
            SCOPED_TRACE(std::string(digits) + " under a blur of " + std::to_string(blur));
            look.blurModules = blur;
            double first = 0.0;
            double last = 0.0;
            auto profile = test::blurredProfile(ean13Widths(digits), look, false, first, last);
            addNoise(profile, 4.0, 7);
            EXPECT_FALSE(readProfile(profile, SYM_ALL).gridRead);
        }
    }
    // Noise between two quiet zones, at a symbol's length and contrast,
    // smoothed over a module or two: end bars and grids are found in it.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("noise, seed " + std::to_string(seed));
        EXPECT_FALSE(readProfile(smoothNoise(95, seed), SYM_ALL).gridRead);
    }
}

// An EAN-8 is read the same way, its quiet zones with it: past what the
// digit-by-digit grid takes, either way round.
TEST(ModuleGrid, ReadsEan8UnderHeavyBlur) {
    struct Case {
        const char* data;
        const char* text;
        double blurModules;
    };
    const Case cases[] = {
        {"9638507", "96385074", 0.8},
        {"4006381", "40063812", 1.0},
        {"2718281", "27182819", 1.2},
        {"2468024", "24680240", 1.4},
    };
    std::uint32_t seed = 1;
    for (const Case& c : cases) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(std::string(c.text) + " under a blur of " + std::to_string(c.blurModules) +
                         (backwards ? ", backwards" : ""));
            double first = 0.0;
            double last = 0.0;
            auto profile = profileOf(spec(SYM_EAN8, c.data), c.blurModules, backwards, first, last);
            addNoise(profile, 2.0, seed++);
            const Outcome out = readProfile(profile, SYM_ALL);
            EXPECT_FALSE(out.edgesRead) << "the edges alone read it: blur more";
            ASSERT_TRUE(out.gridRead);
            EXPECT_TRUE(out.heavyRead) << "the digit-by-digit grid read it: blur more";
            EXPECT_EQ(out.symbology, SYM_EAN8);
            EXPECT_EQ(out.text, c.text);
            EXPECT_EQ(out.forward, backwards ? 0 : 1);
            EXPECT_NEAR(out.start, first, kSamplesPerModule);
            EXPECT_NEAR(out.end, last, kSamplesPerModule);
        }
    }
}

// An EAN-13's or UPC-A's last four digits and end guard are an EAN-8's right
// half, module for module, and a UPC-A's start guard and first four digits
// an EAN-8's left half: blurred, whole or cut by the border down to one end,
// such a symbol (some with digits that blur into long light stretches) reads
// as no EAN-8; nor does other print, nor noise.
TEST(ModuleGrid, ReadsNoEan8FromLongerSymbolsPrintOrNoise) {
    struct Case {
        test::RenderSpec spec;
        double blurModules;
    };
    const Case longer[] = {
        {spec(SYM_EAN13, "978044101498"), 0.8},  {spec(SYM_EAN13, "501234567890"), 1.0},
        {spec(SYM_EAN13, "400638133393"), 1.2},  {spec(SYM_EAN13, "333333333333"), 1.4},
        {spec(SYM_UPCA, "03600029145"), 0.9},    {spec(SYM_UPCA, "01234512345"), 1.1},
        {spec(SYM_UPCA, "33333333333"), 1.3},    {spec(SYM_UPCA, "12345678901"), 1.4},
    };
    // Cut by the border, a longer symbol leaves an EAN-8's length of
    // modules from one end.
    constexpr double kEan8Modules = 67.0;
    std::uint32_t seed = 21;
    for (const Case& c : longer) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(c.spec.data + " under a blur of " + std::to_string(c.blurModules) +
                         (backwards ? ", backwards" : ""));
            double first = 0.0;
            double last = 0.0;
            auto profile = profileOf(c.spec, c.blurModules, backwards, first, last);
            addNoise(profile, 2.0, seed++);
            EXPECT_FALSE(readProfile(profile, SYM_EAN8).gridRead) << "whole";
            const auto ean8Length = static_cast<std::ptrdiff_t>(kEan8Modules * kSamplesPerModule);
            const std::vector<float> startKept(profile.begin(),
                                               profile.begin() + static_cast<std::ptrdiff_t>(first) + ean8Length);
            EXPECT_FALSE(readProfile(startKept, SYM_EAN8, false, true).gridRead) << "cut after 67 modules";
            const std::vector<float> endKept(profile.begin() + static_cast<std::ptrdiff_t>(last) - ean8Length,
                                             profile.end());
            EXPECT_FALSE(readProfile(endKept, SYM_EAN8, true, false).gridRead) << "cut 67 modules before the end";
        }
    }
    const test::RenderSpec print[] = {spec(SYM_CODE128, "VANTRY-12345"), spec(SYM_I2OF5, "12345678901234"),
                                      spec(SYM_CODE39, "GRID")};
    for (const test::RenderSpec& other : print) {
        for (const double blur : {0.9, 1.2}) {
            SCOPED_TRACE(other.data + " under a blur of " + std::to_string(blur));
            double first = 0.0;
            double last = 0.0;
            auto profile = profileOf(other, blur, false, first, last);
            addNoise(profile, 2.0, seed++);
            EXPECT_FALSE(readProfile(profile, SYM_EAN8).gridRead);
        }
    }
    // Noise at an EAN-8's length, as above.
    for (std::uint32_t noiseSeed = 1; noiseSeed <= 40; ++noiseSeed) {
        SCOPED_TRACE("noise, seed " + std::to_string(noiseSeed));
        EXPECT_FALSE(readProfile(smoothNoise(static_cast<std::size_t>(kEan8Modules), noiseSeed), SYM_EAN8).gridRead);
    }
}

}  // namespace
}  // namespace vantry
