// The module grid on profiles computed exactly: EAN/UPC symbols with modules
// of one and a half pixels (three samples) under a blur wide enough to merge
// their narrow elements, read forwards and backwards. The grid's drawing of
// the symbol must read, through the same decoders as any line, as the symbol
// itself; a symbol of another symbology must not be drawn as one.
#include <gtest/gtest.h>

#include <cmath>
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

Outcome readProfile(const std::vector<float>& profile, std::uint32_t mask) {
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
    out.gridRead = grid.read(profile, starts, GridReadOptions{.mask = mask}, reading) &&
                   lineReader.read(reading.elements, false, false, result, first, last);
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

}  // namespace
}  // namespace vantry
