// Rules of the thorough engine's line reader, on lines of zint's widths.
// The shortest symbols of the weakly checked symbologies, which the edges of
// ordinary print imitate, are refused: an Interleaved 2 of 5 of fewer than
// six digits, a Code 11 of fewer than three characters, check characters
// included, and a Codabar of a single data character. A symbol printed to the edges of a picture, whose line begins
// and ends on a bar at the image border, reads: the border stands for the
// quiet zone it cut off, on either side; inside the picture, where the line
// goes on, a symbol needs its quiet zone.
#include <gtest/gtest.h>

#include <string>

#include "engine/thorough/line_reader.h"
#include "tests/engine/width_lists.h"
#include "tests/support/symbols.h"

namespace vantry {
namespace {

constexpr std::uint32_t kModule = 3 * 16;
constexpr std::uint32_t kQuietModules = 20;

// The symbol's elements, starting and ending with a bar, with quietModules
// of light on each side; with none, element 0 is the empty light element
// the edge cutter gives for a line that starts dark.
ElementList lineOf(std::uint32_t symbology, const char* data, std::uint32_t quietModules) {
    test::RenderSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    spec.moduleWidth = kModule;
    test::Widths widths{quietModules * kModule};
    test::Widths symbol = test::elementWidths(spec);
    if (symbol.size() % 2 == 0) symbol.pop_back();  // a trailing space of zint's, not part of the bars
    widths.insert(widths.end(), symbol.begin(), symbol.end());
    if (quietModules > 0) widths.push_back(quietModules * kModule);
    ElementList line;
    test::fill(line, widths);
    return line;
}

struct LineRead {
    bool read = false;
    std::string text;
    std::int32_t first = 0;
    std::int32_t last = 0;
};

LineRead readLine(const ElementList& line, std::uint32_t symbology, bool openStart, bool openEnd) {
    DecodeOptions options;
    options.symbologyMask = symbology;
    LineReader reader;
    reader.setOptions(options);
    BarcodeResult result;
    LineRead out;
    out.read = reader.read(line, openStart, openEnd, result, out.first, out.last);
    if (out.read) out.text.assign(reinterpret_cast<const char*>(result.text.bytes()), result.text.length());
    return out;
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
        {SYM_CODABAR, "A9A", false}, {SYM_CODABAR, "A12B", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(readLine(lineOf(c.symbology, c.data, kQuietModules), c.symbology, false, false).read, c.reads);
    }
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
        const ElementList line = lineOf(c.symbology, c.data, 0);
        const LineRead both = readLine(line, c.symbology, true, true);
        EXPECT_TRUE(both.read);
        EXPECT_EQ(both.text, c.text);
        EXPECT_EQ(both.first, 1);
        EXPECT_EQ(both.last, static_cast<std::int32_t>(line.count()) - 1);
        EXPECT_FALSE(readLine(line, c.symbology, true, false).read) << "no quiet zone after the last bar";
        EXPECT_FALSE(readLine(line, c.symbology, false, true).read) << "no quiet zone before the first bar";
    }
}

}  // namespace
}  // namespace vantry
