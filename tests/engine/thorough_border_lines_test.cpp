// A symbol printed to the edges of a picture: the thorough engine's line
// begins and ends on a bar at the image border, with no light element
// beyond. The border stands for the quiet zone it cut off, on either side;
// inside the picture, where the line goes on, a symbol needs its quiet zone.
#include <gtest/gtest.h>

#include <string>

#include "engine/thorough/line_reader.h"
#include "tests/engine/width_lists.h"
#include "tests/support/symbols.h"

namespace vantry {
namespace {

constexpr std::uint32_t kModule = 3 * 16;

// The symbol's elements alone, starting and ending with a bar: element 0 is
// an empty light element, as the edge cutter gives for a line that starts
// dark.
ElementList cutAtBothBars(std::uint32_t symbology, const char* data) {
    test::RenderSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    spec.moduleWidth = kModule;
    test::Widths widths{0};
    test::Widths symbol = test::elementWidths(spec);
    if (symbol.size() % 2 == 0) symbol.pop_back();  // a trailing space of zint's, not part of the bars
    widths.insert(widths.end(), symbol.begin(), symbol.end());
    ElementList line;
    test::fill(line, widths);
    return line;
}

bool reads(const ElementList& line, std::uint32_t symbology, bool openStart, bool openEnd, std::string& text) {
    DecodeOptions options;
    options.symbologyMask = symbology;
    LineReader reader;
    reader.setOptions(options);
    BarcodeResult result;
    std::int32_t first = 0;
    std::int32_t last = 0;
    if (!reader.read(line, openStart, openEnd, result, first, last)) return false;
    text.assign(reinterpret_cast<const char*>(result.text.bytes()), result.text.length());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, static_cast<std::int32_t>(line.count()) - 1);
    return true;
}

TEST(ThoroughLines, ReadSymbolsCutByTheImageBorderOnBothSides) {
    struct Case {
        std::uint32_t symbology;
        const char* data;
        const char* text;
    };
    const Case cases[] = {{SYM_CODABAR, "A1234567890A", "1234567890"}, {SYM_CODE39, "TEST-SHEET", "TEST-SHEET"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const ElementList line = cutAtBothBars(c.symbology, c.data);
        std::string text;
        EXPECT_TRUE(reads(line, c.symbology, true, true, text));
        EXPECT_EQ(text, c.text);
        EXPECT_FALSE(reads(line, c.symbology, true, false, text)) << "no quiet zone after the last bar";
        EXPECT_FALSE(reads(line, c.symbology, false, true, text)) << "no quiet zone before the first bar";
    }
}

}  // namespace
}  // namespace vantry
