// The DataBar family read from rendered pictures by the whole reader: each
// form at several angles and sizes in both directions, the stacked forms
// with their rows in order, out of order and missing, and symbols whose
// check fails. A reading is the right one or none, never another.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/engine/read_everywhere.h"
#include "tests/support/scan.h"

namespace vantry {
namespace {

using namespace test;

constexpr std::uint32_t kDataBarFamily = SYM_DATABAR | SYM_DATABAR_LIMITED | SYM_DATABAR_EXPANDED;

RenderSpec dataBar(std::uint32_t symbology, const std::string& data, std::uint32_t moduleWidth = 3) {
    RenderSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    spec.moduleWidth = moduleWidth;
    spec.barHeight = 34 * moduleWidth;
    spec.quietZone = 6;
    return spec;
}

DecodeOptions familyOptions(bool tryHarder) {
    DecodeOptions options = optionsFor(SYM_EVERY);
    options.tryHarder = tryHarder ? 1 : 0;
    return options;
}

struct OneRowCase {
    const char* name;
    std::uint32_t symbology;
    const char* zintData;
    const char* data;
};

const OneRowCase kOneRow[] = {
    {"DataBar", SYM_DATABAR, "2001234567890", "0120012345678909"},
    {"DataBar, GTIN of nines", SYM_DATABAR, "9999999999999", "0199999999999997"},
    {"DataBar Limited", SYM_DATABAR_LIMITED, "1501234567890", "0115012345678907"},
    {"DataBar Limited, largest GTIN", SYM_DATABAR_LIMITED, "1999999999999", "0119999999999991"},
    {"DataBar Expanded, 01 + 3103", SYM_DATABAR_EXPANDED, "[01]90012345678908[3103]001750",
     "01900123456789083103001750"},
    {"DataBar Expanded, general purpose", SYM_DATABAR_EXPANDED, "[01]12345678901231[10]ABC123[17]251231",
     "011234567890123110ABC123\x1d" "17251231"},
};

// Modules of 2 pixels are read along the rows and columns; turned, a line
// crosses them in fewer samples than the sweep can measure.
TEST(DataBarScan, OneRowFormsReadAtEveryAngleInBothDirections) {
    struct Size {
        std::uint32_t moduleWidth;
        std::vector<double> angles;
    };
    const Size sizes[] = {{2, {0, 90}}, {3, {0, 10, 45, 90, 135, 170}}, {5, {5, 60, 120}}};
    for (const OneRowCase& c : kOneRow) {
        for (const Size& size : sizes) {
            const Picture upright = render(dataBar(c.symbology, c.zintData, size.moduleWidth));
            const std::string name = std::string(c.name) + ", " + std::to_string(size.moduleWidth) + " px modules";
            expectReadEverywhere(name, upright, optionsFor(kDataBarFamily), size.angles, c.symbology, c.data);
        }
    }
}

TEST(DataBarScan, ResultsCarryTheGs1Mark) {
    for (const OneRowCase& c : kOneRow) {
        SCOPED_TRACE(c.name);
        const auto reads = scan(placedAndRotated(render(dataBar(c.symbology, c.zintData)), 0), familyOptions(false));
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].gs1, GS1_MESSAGE_ONLY);
        EXPECT_EQ(reads[0].data, c.data);
    }
}

// With the family left out of the mask nothing is read, and each form is
// read only under its own bit.
TEST(DataBarScan, ReadOnlyUnderTheirOwnBits) {
    for (const OneRowCase& c : kOneRow) {
        SCOPED_TRACE(c.name);
        const Picture picture = placedAndRotated(render(dataBar(c.symbology, c.zintData)), 0);
        EXPECT_TRUE(scan(picture, optionsFor(SYM_ALL)).empty());
        EXPECT_TRUE(scan(picture, optionsFor(kDataBarFamily & ~c.symbology)).empty());
    }
}

struct StackedCase {
    const char* name;
    RenderSpec spec;
    const char* data;
};

std::vector<StackedCase> stackedCases() {
    RenderSpec stacked = dataBar(SYM_DATABAR, "2001234567890");
    stacked.stacked = true;
    RenderSpec omni = stacked;
    omni.stackedOmni = true;
    RenderSpec expanded = dataBar(SYM_DATABAR_EXPANDED, "[01]12345678901231[10]ABCDEFGHIJKL[21]12345");
    expanded.segmentsPerRow = 4;
    RenderSpec narrow = expanded;
    narrow.segmentsPerRow = 2;
    return {
        {"DataBar Stacked", stacked, "0120012345678909"},
        {"DataBar Stacked Omnidirectional", omni, "0120012345678909"},
        {"DataBar Expanded Stacked, 4 segments a row", expanded, "011234567890123110ABCDEFGHIJKL\x1d" "2112345"},
        {"DataBar Expanded Stacked, 2 segments a row", narrow, "011234567890123110ABCDEFGHIJKL\x1d" "2112345"},
    };
}

TEST(DataBarScan, StackedFormsRead) {
    for (const StackedCase& c : stackedCases()) {
        for (const bool tryHarder : {false, true}) {
            for (const double degrees : {0.0, 20.0, 90.0, 200.0}) {
                SCOPED_TRACE(std::string(c.name) + (tryHarder ? ", thorough" : ", sweep") + " at " +
                             std::to_string(degrees));
                const auto reads = scan(placedAndRotated(render(c.spec), degrees), familyOptions(tryHarder));
                ASSERT_EQ(reads.size(), 1u);
                EXPECT_EQ(reads[0].symbology, c.spec.symbology);
                EXPECT_EQ(reads[0].data, c.data);
            }
        }
    }
}

// Modules of a pixel: the locator sees the rows of a small stacked symbol as
// one region, whose first lines cross one row only; the rows they keep
// carry the reading on to lines that cross the others.
TEST(DataBarScan, ExpandedStackedOfOnePixelModulesReadTryingHarder) {
    for (const std::uint32_t segments : {4u, 2u}) {
        SCOPED_TRACE(std::to_string(segments) + " segments a row");
        RenderSpec spec = dataBar(SYM_DATABAR_EXPANDED, "[10]123456A1234A[15]991231", 1);
        spec.segmentsPerRow = segments;
        const auto reads = scan(placedAndRotated(render(spec), 0), familyOptions(true));
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].data, "10123456A1234A\x1d" "15991231");
    }
}

// With more symbols wanted, a stacked symbol read from one row is not
// reported again from another.
TEST(DataBarScan, StackedSymbolReportedOnce) {
    for (const StackedCase& c : stackedCases()) {
        for (const bool tryHarder : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (tryHarder ? ", thorough" : ", sweep"));
            DecodeOptions options = familyOptions(tryHarder);
            options.barcodesToFind = 3;
            const auto reads = scan(placedAndRotated(render(c.spec), 0), options);
            ASSERT_EQ(reads.size(), 1u);
            EXPECT_EQ(reads[0].data, c.data);
        }
    }
}

// The rows of a stacked symbol, separators included, in another order or
// with one row left out: the right reading or none.
TEST(DataBarScan, StackedRowsOutOfOrderOrMissingNeverReadWrong) {
    for (const StackedCase& c : stackedCases()) {
        const std::vector<Picture> bands = stackedBands(c.spec);
        const std::uint32_t quiet = c.spec.quietZone * c.spec.moduleWidth;
        std::vector<std::vector<Picture>> variants;
        std::vector<Picture> reversedBands(bands.rbegin(), bands.rend());
        variants.push_back(reversedBands);
        for (std::size_t skip = 0; skip < bands.size(); ++skip) {
            std::vector<Picture> without;
            for (std::size_t b = 0; b < bands.size(); ++b)
                if (b != skip) without.push_back(bands[b]);
            variants.push_back(without);
        }
        for (std::size_t v = 0; v < variants.size(); ++v) {
            for (const bool tryHarder : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + ", variant " + std::to_string(v) +
                             (tryHarder ? ", thorough" : ", sweep"));
                const auto reads = scan(placedAndRotated(stackBands(variants[v], quiet), 0), familyOptions(tryHarder));
                for (const Read& read : reads) EXPECT_EQ(read.data, c.data);
            }
        }
    }
}

// A symbol whose characters come from two symbols: every character valid,
// the check failing. The element widths of one character of the first are
// replaced by those of the same character of the second.
TEST(DataBarScan, FailingCheckReadsNothing) {
    struct Case {
        const char* name;
        std::uint32_t symbology;
        const char* first;
        const char* second;
        std::size_t from;  // the replaced character's first element, counted from the left guard bar
        std::size_t count;
    };
    const Case cases[] = {
        {"DataBar, right inside character", SYM_DATABAR, "2001234567890", "2001234567899", 22, 8},
        {"DataBar Limited, right character", SYM_DATABAR_LIMITED, "1501234567890", "1501234567899", 29, 14},
        {"DataBar Expanded, last character", SYM_DATABAR_EXPANDED, "[01]90012345678908[3103]001750",
         "[01]90012345678908[3103]001751", 56, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint32_t> first = elementWidths(dataBar(c.symbology, c.first));
        const std::vector<std::uint32_t> second = elementWidths(dataBar(c.symbology, c.second));
        ASSERT_EQ(first.size(), second.size());
        std::vector<std::uint32_t> mixed = first;
        std::copy_n(second.begin() + static_cast<std::ptrdiff_t>(c.from), c.count,
                    mixed.begin() + static_cast<std::ptrdiff_t>(c.from));
        ASSERT_NE(mixed, first);
        ASSERT_NE(mixed, second);
        const Picture picture = drawElements(mixed, 100, 30);
        for (const bool tryHarder : {false, true}) {
            const auto reads = scan(placedAndRotated(picture, 0), familyOptions(tryHarder));
            EXPECT_TRUE(reads.empty()) << reads.size() << " read, the first " << (reads.empty() ? "" : reads[0].data);
        }
        // The two symbols themselves read.
        EXPECT_EQ(scan(placedAndRotated(drawElements(first, 100, 30), 0), familyOptions(false)).size(), 1u);
        EXPECT_EQ(scan(placedAndRotated(drawElements(second, 100, 30), 0), familyOptions(false)).size(), 1u);
    }
}

}  // namespace
}  // namespace vantry
