// The thorough engine's lines refuse the shortest symbols of the weakly
// checked symbologies, which the edges of ordinary print imitate: an
// Interleaved 2 of 5 of fewer than six digits and a Code 11 of fewer than
// three characters, check characters included. One character more reads.
#include <gtest/gtest.h>

#include <string>

#include "engine/thorough/line_reader.h"
#include "tests/engine/width_lists.h"
#include "tests/support/symbols.h"

namespace vantry {
namespace {

bool lineReads(std::uint32_t symbology, const char* data) {
    constexpr std::uint32_t kModule = 3 * 16;
    test::RenderSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    spec.moduleWidth = kModule;
    test::Widths widths{20 * kModule};
    const test::Widths symbol = test::elementWidths(spec);
    widths.insert(widths.end(), symbol.begin(), symbol.end());
    widths.push_back(20 * kModule);
    ElementList line;
    test::fill(line, widths);
    DecodeOptions options;
    options.symbologyMask = symbology;
    LineReader reader;
    reader.setOptions(options);
    BarcodeResult result;
    std::int32_t first = 0;
    std::int32_t last = 0;
    return reader.read(line, false, false, result, first, last);
}

TEST(ThoroughLines, RefuseTheShortestWeaklyCheckedSymbols) {
    struct Case {
        std::uint32_t symbology;
        const char* data;
        bool reads;
    };
    const Case cases[] = {
        {SYM_I2OF5, "1234", false}, {SYM_I2OF5, "123456", true},
        {SYM_CODE11, "2", false},   {SYM_CODE11, "12", false}, {SYM_CODE11, "123", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(lineReads(c.symbology, c.data), c.reads);
    }
}

}  // namespace
}  // namespace vantry
