// EAN/UPC symbols with add-ons, rendered by zint and read end to end by the
// sweep at several angles in both directions, and on the thorough engine's
// lines.
#include <gtest/gtest.h>

#include <string>

#include "engine/thorough/line_reader.h"
#include "tests/engine/read_everywhere.h"
#include "tests/engine/width_lists.h"
#include "tests/support/scan.h"

namespace vantry {
namespace {

using test::optionsFor;
using test::placedAndRotated;
using test::render;
using test::RenderSpec;

struct AddOnSymbol {
    const char* name;
    std::uint32_t symbology;
    const char* data;   // as zint takes it
    const char* addOn;
    const char* text;   // the symbol alone, read with the default options
};

const AddOnSymbol kSymbols[] = {
    {"EAN-13 with a 5-digit add-on", SYM_EAN13, "978020137962", "52495", "9780201379624"},
    {"EAN-13 with a 2-digit add-on", SYM_EAN13, "977123456700", "05", "9771234567003"},
    {"UPC-A with a 5-digit add-on", SYM_UPCA, "01234567890", "90000", "012345678905"},
    {"UPC-A with a 2-digit add-on", SYM_UPCA, "01234567890", "12", "012345678905"},
    {"UPC-E with a 2-digit add-on", SYM_UPCE, "0123453", "12", "01234531"},
};

void PrintTo(const AddOnSymbol& symbol, std::ostream* out) { *out << symbol.name; }

// The sweep takes the first line that reads and confirms a symbol, and at
// angles far from its first directions that line may cross the bars well
// off square: on bars 70 modules tall it leaves them before it reaches an
// add-on 60 to 80 modules further on, and the symbol is reported alone. Up
// to about 20 degrees off the image axes its lines take in the add-on.
const std::vector<double> kSweepAngles = {0.0, 15.0, 90.0, 165.0, 200.0, 270.0, 345.0};

// Bars as tall as printed ones, about 70 modules. The sweep's first line
// through a symbol may cross its bars a few degrees off square; on bars as
// short as the tests' usual 20 modules such a line leaves them before it
// reaches the add-on, and the symbol is then read, and confirmed, alone.
test::Picture upright(const AddOnSymbol& symbol) {
    RenderSpec spec;
    spec.symbology = symbol.symbology;
    spec.data = symbol.data;
    spec.addOn = symbol.addOn;
    spec.barHeight = 70 * spec.moduleWidth;
    return render(spec);
}

DecodeOptions withAddOns(std::uint8_t readAddOns) {
    DecodeOptions options = optionsFor(SYM_ALL);
    options.readAddOns = readAddOns;
    return options;
}

class AddOnSymbols : public ::testing::TestWithParam<AddOnSymbol> {};

TEST_P(AddOnSymbols, TheSweepAppendsTheAddOn) {
    const AddOnSymbol& s = GetParam();
    test::expectReadEverywhere(s.name, upright(s), withAddOns(1), kSweepAngles, s.symbology,
                               std::string(s.text) + " " + s.addOn);
}

TEST_P(AddOnSymbols, WithAddOnsOffTheSymbolReadsAsBefore) {
    const AddOnSymbol& s = GetParam();
    test::expectReadEverywhere(s.name, upright(s), withAddOns(0), {0.0, 30.0, 135.0, 200.0, 300.0}, s.symbology,
                               s.text);
}

// The thorough engine hands its lines, widths in fixed point, to the same
// line search; with the add-on on the line it is read in both directions.
TEST_P(AddOnSymbols, TheThoroughEnginesLinesAppendTheAddOn) {
    const AddOnSymbol& s = GetParam();
    constexpr std::uint32_t kFixedPointModule = 3 * 256;
    RenderSpec spec;
    spec.symbology = s.symbology;
    spec.data = s.data;
    spec.addOn = s.addOn;
    spec.moduleWidth = kFixedPointModule;
    const test::Widths symbol = test::elementWidths(spec);
    LineReader reader;
    const DecodeOptions options = withAddOns(1);
    reader.setOptions(options);
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "forward");
        test::Widths widths{20 * kFixedPointModule};
        const test::Widths ordered = reversed ? test::reversed(symbol) : symbol;
        widths.insert(widths.end(), ordered.begin(), ordered.end());
        widths.push_back(20 * kFixedPointModule);
        ElementList line;
        test::fill(line, widths);
        BarcodeResult result;
        std::int32_t first = 0;
        std::int32_t last = 0;
        ASSERT_TRUE(reader.read(line, false, false, result, first, last));
        EXPECT_EQ(result.symbology, s.symbology);
        EXPECT_EQ(std::string(result.text.cStr()), std::string(s.text) + " " + s.addOn);
        EXPECT_EQ(result.forward, reversed ? 0 : 1);
    }
}

// Bars of the tests' usual 20 modules, turned where the sweep's first line
// leaves them before the add-on: trying harder, the symbol the sweep read
// alone waits for the thorough engine, whose lines across the bars reach
// the add-on.
TEST_P(AddOnSymbols, TryingHarderTheAddOnOfAShortSymbolIsRead) {
    const AddOnSymbol& s = GetParam();
    RenderSpec spec;
    spec.symbology = s.symbology;
    spec.data = s.data;
    spec.addOn = s.addOn;
    spec.barHeight = 20 * spec.moduleWidth;
    const test::Picture symbol = render(spec);
    DecodeOptions options = withAddOns(1);
    options.tryHarder = 1;
    int aloneBySweep = 0;
    for (const double degrees : {30.0, 40.0, 50.0, 130.0, 220.0, 310.0}) {
        SCOPED_TRACE(degrees);
        const test::Picture picture = placedAndRotated(symbol, degrees);
        const DecodeOptions sweepOnly = withAddOns(1);
        const auto swept = test::scan(picture, sweepOnly);
        if (swept.size() == 1 && swept[0].text == s.text) ++aloneBySweep;
        const auto reads = test::scan(picture, options);
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].text, std::string(s.text) + " " + s.addOn);
    }
    EXPECT_GT(aloneBySweep, 0) << "the case the thorough engine is there for";
}

INSTANTIATE_TEST_SUITE_P(AsZintDrawsThem, AddOnSymbols, ::testing::ValuesIn(kSymbols));

}  // namespace
}  // namespace vantry
