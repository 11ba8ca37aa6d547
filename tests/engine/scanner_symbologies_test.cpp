// Every symbology read end to end from rendered symbols at many angles, in
// both reading directions, with the application's default mask.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/scan.h"

namespace vantry {
namespace {

using test::optionsFor;
using test::placedAndRotated;
using test::render;
using test::RenderSpec;
using test::scan;

struct Symbol {
    const char* name;
    std::uint32_t symbology;
    const char* data;  // as the encoder takes it
    const char* text;  // as read with the default options
};

// Code 128 shows its check character (value + 32) with the default options:
// "Vantry-128" has check value 62, shown as '^'. The UPC-E number is one whose
// last digit's bar leaves the start-guard direction test unambiguous when the
// symbol lies reversed.
const Symbol kSymbols[] = {
    {"Code 128", SYM_CODE128, "Vantry-128", "Vantry-128^"},
    {"Code 39", SYM_CODE39, "CODE-39", "CODE-39"},
    {"Interleaved 2 of 5", SYM_I2OF5, "1234567890", "1234567890"},
    {"EAN-13", SYM_EAN13, "123456789012", "1234567890128"},
    {"EAN-8", SYM_EAN8, "1234567", "12345670"},
    {"Codabar", SYM_CODABAR, "A123456B", "123456"},
    {"Code 11", SYM_CODE11, "123-45", "123-45"},
    {"UPC-A", SYM_UPCA, "01234567890", "012345678905"},
    {"UPC-E", SYM_UPCE, "0123453", "01234531"},
};

void PrintTo(const Symbol& symbol, std::ostream* out) { *out << symbol.name; }

class NineSymbologies : public ::testing::TestWithParam<Symbol> {};

TEST_P(NineSymbologies, ReadAtAnyAngleInBothDirections) {
    const Symbol& symbol = GetParam();
    for (std::uint32_t module : {3u, 4u}) {
        RenderSpec spec;
        spec.symbology = symbol.symbology;
        spec.data = symbol.data;
        spec.moduleWidth = module;
        spec.barHeight = 70;
        const test::Picture upright = render(spec);
        for (bool mirrored : {false, true}) {
            const test::Picture picture = mirrored ? test::mirror(upright) : upright;
            for (double degrees : {0.0, 30.0, 45.0, 60.0, 90.0, 135.0, 180.0, 225.0, 300.0}) {
                const auto reads = scan(placedAndRotated(picture, degrees), optionsFor(SYM_ALL));
                ASSERT_EQ(reads.size(), 1u)
                    << symbol.name << " module " << module << (mirrored ? " mirrored" : "") << " at " << degrees;
                EXPECT_EQ(reads[0].symbology, symbol.symbology)
                    << symbol.name << " module " << module << (mirrored ? " mirrored" : "") << " at " << degrees;
                EXPECT_EQ(reads[0].text, symbol.text)
                    << symbol.name << " module " << module << (mirrored ? " mirrored" : "") << " at " << degrees;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rendered, NineSymbologies, ::testing::ValuesIn(kSymbols),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace vantry
