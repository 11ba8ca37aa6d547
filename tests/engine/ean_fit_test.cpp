#include "engine/thorough/ean_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/support/symbols.h"

namespace vantry {
namespace {

using Widths = std::vector<std::uint32_t>;

constexpr std::uint32_t kModule = 4;  // pixels
constexpr std::uint32_t kMargin = 40;

// A symbol's element widths, first bar first, as zint draws them.
Widths drawn(std::uint32_t symbology, const char* data) {
    test::RenderSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    spec.moduleWidth = kModule;
    return test::elementWidths(spec);
}

// A line: light margin, the symbol, light margin; the symbol's bars stand at
// 1 .. widths.size().
ElementList lineOf(const Widths& widths) {
    ElementList line;
    line.push(Element{kMargin, 0, 0});
    for (const std::uint32_t w : widths) line.push(Element{w, 0, 0});
    line.push(Element{kMargin, 0, 0});
    return line;
}

double misfitOf(const Widths& widths, std::uint32_t symbology, bool forward = true) {
    return eanModuleMisfit(lineOf(widths), 1, static_cast<std::int32_t>(widths.size()), symbology, forward);
}

// Every bar wider by `spread` pixels and every space narrower by as much.
Widths inked(Widths widths, std::uint32_t spread) {
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (i % 2 == 0) widths[i] += spread;
        else widths[i] -= spread;
    }
    return widths;
}

TEST(EanModuleMisfit, CleanAndInkSpreadSymbolsFitWholeModules) {
    struct Case {
        const char* name;
        std::uint32_t symbology;
        const char* data;
    };
    const Case cases[] = {
        {"EAN-13", SYM_EAN13, "501234567890"},
        {"UPC-A", SYM_UPCA, "01234567890"},
        {"EAN-8", SYM_EAN8, "9638507"},
        {"UPC-E", SYM_UPCE, "0123456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Widths widths = drawn(c.symbology, c.data);
        EXPECT_DOUBLE_EQ(misfitOf(widths, c.symbology), 0.0);
        // Two neighbours hold one bar and one space: ink spread leaves their sum alone.
        EXPECT_DOUBLE_EQ(misfitOf(inked(widths, 1), c.symbology), 0.0);
    }
}

TEST(EanModuleMisfit, ABackwardUpceStartsWithItsEndGuard) {
    Widths widths = drawn(SYM_UPCE, "0123456");
    std::reverse(widths.begin(), widths.end());
    EXPECT_DOUBLE_EQ(misfitOf(widths, SYM_UPCE, false), 0.0);
    EXPECT_GT(misfitOf(widths, SYM_UPCE, true), 0.0) << "counted from the wrong end the digits straddle guards";
}

TEST(EanModuleMisfit, EdgesOffWholeModulesRaiseIt) {
    const Widths widths = drawn(SYM_EAN13, "501234567890");
    Widths shifted = widths;
    // Move the edge between the first digit's first two elements by half a module.
    shifted[3] += kModule / 2;
    shifted[4] -= kModule / 2;
    const double one = misfitOf(shifted, SYM_EAN13);
    EXPECT_GT(one, 0.0);
    shifted[20] += kModule / 2;
    shifted[21] -= kModule / 2;
    EXPECT_GT(misfitOf(shifted, SYM_EAN13), one);
}

TEST(EanModuleMisfit, NoAnswerWithoutTheSymbologysDigits) {
    const Widths ean13 = drawn(SYM_EAN13, "501234567890");
    const ElementList line = lineOf(ean13);
    const auto last = static_cast<std::int32_t>(ean13.size());
    EXPECT_LT(eanModuleMisfit(line, 1, last, SYM_CODE128, true), 0.0);
    EXPECT_LT(eanModuleMisfit(line, 1, last, SYM_EAN8, true), 0.0) << "59 elements are no EAN-8";
    EXPECT_LT(eanModuleMisfit(line, 1, last - 2, SYM_EAN13, true), 0.0);
    EXPECT_LT(eanModuleMisfit(line, -1, last, SYM_EAN13, true), 0.0);
}

}  // namespace
}  // namespace vantry
