// Add-ons read by the EAN/UPC line search from width lists: what is read
// beside a symbol, in which direction, and what is not taken for an add-on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/symbologies/ean_upc.h"
#include "engine/symbologies/upce.h"
#include "tests/engine/width_lists.h"
#include "tests/support/symbols.h"

namespace vantry {
namespace {

using test::Widths;

constexpr std::uint32_t kModule = 3;
constexpr std::uint32_t kQuiet = 15 * kModule;
constexpr std::uint32_t kAddOnGuardElements = 3;

std::unique_ptr<UpcaDecoder> decoderFor(std::uint32_t symbology) {
    switch (symbology) {
        case SYM_EAN13: return std::make_unique<Ean13Decoder>();
        case SYM_EAN8: return std::make_unique<Ean8Decoder>();
        case SYM_UPCE: return std::make_unique<UpceDecoder>();
        default: return std::make_unique<UpcaDecoder>();
    }
}

std::uint32_t mainElements(std::uint32_t symbology) {
    switch (symbology) {
        case SYM_EAN8: return 43;
        case SYM_UPCE: return 33;
        default: return 59;
    }
}

// The symbol with its add-on as zint draws them, first bar first.
Widths symbolWidths(std::uint32_t symbology, const std::string& data, const std::string& addOn,
                    std::uint32_t gap = 0) {
    test::RenderSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    spec.addOn = addOn;
    spec.addOnGap = gap;
    spec.moduleWidth = kModule;
    return test::elementWidths(spec);
}

Widths onALine(const Widths& symbol) {
    Widths line{kQuiet};
    line.insert(line.end(), symbol.begin(), symbol.end());
    line.push_back(kQuiet);
    return line;
}

struct Located {
    int status = -1;
    std::string data;
    std::string text;
    int forward = -1;
    std::int32_t first = -1;
    std::int32_t last = -1;
};

Located locate(std::uint32_t symbology, const Widths& line, const DecodeOptions* options) {
    const std::unique_ptr<UpcaDecoder> decoder = decoderFor(symbology);
    decoder->options = options;
    ElementList list;
    test::fill(list, line);
    Located located;
    located.status = decoder->locate(list, located.first, located.last);
    if (located.status != DECODE_OK) return located;
    located.data = test::dataOf(*decoder);
    located.text = decoder->text.cStr();
    located.forward = decoder->forward;
    return located;
}

DecodeOptions addOnsOn() {
    DecodeOptions options;
    options.readAddOns = 1;
    return options;
}

struct AddOnCase {
    const char* name;
    std::uint32_t symbology;
    std::string data;   // as zint takes it
    std::string addOn;
    std::string symbolText;  // what the symbol alone reads as
};

const AddOnCase kAddOns[] = {
    {"EAN-13, a book price", SYM_EAN13, "978020137962", "52495", "9780201379624"},
    {"EAN-13, an issue number", SYM_EAN13, "977123456700", "05", "9771234567003"},
    {"UPC-A, 5 digits", SYM_UPCA, "01234567890", "90000", "012345678905"},
    {"UPC-A, 2 digits", SYM_UPCA, "01234567890", "12", "012345678905"},
    {"EAN-8, 2 digits", SYM_EAN8, "1234567", "33", "12345670"},
    {"UPC-E, 2 digits", SYM_UPCE, "0123453", "12", "01234531"},
};

// The add-on follows the symbol in reading direction: right of it in the
// list, or left of it when the line meets the symbol from its end. first and
// last still name the symbol's own outermost bars.
TEST(EanUpcAddOn, ReadBesideTheSymbolInBothDirections) {
    const DecodeOptions options = addOnsOn();
    for (const AddOnCase& c : kAddOns) {
        SCOPED_TRACE(c.name);
        const Widths symbol = symbolWidths(c.symbology, c.data, c.addOn);
        const std::string expected = c.symbolText + " " + c.addOn;
        const auto symbolElements = static_cast<std::int32_t>(mainElements(c.symbology));

        const Located ahead = locate(c.symbology, onALine(symbol), &options);
        ASSERT_EQ(ahead.status, DECODE_OK);
        EXPECT_EQ(ahead.text, expected);
        EXPECT_EQ(ahead.data, expected);
        EXPECT_EQ(ahead.forward, 1);
        EXPECT_EQ(ahead.first, 1);
        EXPECT_EQ(ahead.last, symbolElements);

        const Located behind = locate(c.symbology, onALine(test::reversed(symbol)), &options);
        ASSERT_EQ(behind.status, DECODE_OK);
        EXPECT_EQ(behind.text, expected);
        EXPECT_EQ(behind.forward, 0);
        const auto symbolFirst = static_cast<std::int32_t>(symbol.size()) + 1 - symbolElements;
        EXPECT_EQ(behind.first, symbolFirst);
        EXPECT_EQ(behind.last, symbolFirst + symbolElements - 1);
    }
}

TEST(EanUpcAddOn, OffByDefaultTheSymbolReadsAsBefore) {
    const DecodeOptions defaults;
    for (const AddOnCase& c : kAddOns) {
        SCOPED_TRACE(c.name);
        const Widths line = onALine(symbolWidths(c.symbology, c.data, c.addOn));
        EXPECT_EQ(locate(c.symbology, line, &defaults).text, c.symbolText);
        EXPECT_EQ(locate(c.symbology, line, nullptr).text, c.symbolText);
        EXPECT_EQ(locate(c.symbology, onALine(test::reversed(symbolWidths(c.symbology, c.data, c.addOn))),
                         &defaults)
                      .text,
                  c.symbolText);
    }
}

TEST(EanUpcAddOn, TheCheckDigitOptionShapesOnlyTheSymbolsPart) {
    DecodeOptions options = addOnsOn();
    options.showCheckDigit = 0;
    const Located located =
        locate(SYM_EAN13, onALine(symbolWidths(SYM_EAN13, "978020137962", "52495")), &options);
    EXPECT_EQ(located.text, "978020137962 52495");
    EXPECT_EQ(located.data, "9780201379624 52495");
}

// The gap of 7 to 12 modules, measured against the add-on's own modules.
TEST(EanUpcAddOn, TheGapIsSevenToTwelveModules) {
    const DecodeOptions options = addOnsOn();
    const std::uint32_t gapElement = mainElements(SYM_EAN13);
    const struct {
        std::uint32_t modules;
        bool read;
    } cases[] = {{6, false}, {7, true}, {9, true}, {12, true}, {13, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modules);
        Widths symbol = symbolWidths(SYM_EAN13, "978020137962", "52495");
        symbol[gapElement] = c.modules * kModule;
        EXPECT_EQ(locate(SYM_EAN13, onALine(symbol), &options).text,
                  c.read ? "9780201379624 52495" : "9780201379624");
    }
}

// Reversing a digit's four widths keeps the digit and flips its parity.
void flipParity(Widths& symbol, std::uint32_t addOnStart, std::uint32_t digit) {
    const auto first = symbol.begin() + addOnStart + kAddOnGuardElements + 6 * digit;
    std::reverse(first, first + 4);
}

// An add-on whose parities do not carry its check is not read; the symbol
// still is. The first two digits of a 5-digit add-on are not a 2-digit one
// even where their parities would pass as one (54: 54 mod 4 = 2, B A), since
// no quiet zone follows them.
TEST(EanUpcAddOn, ParitiesAndTheQuietZoneDecide) {
    const DecodeOptions options = addOnsOn();
    const std::uint32_t addOnStart = mainElements(SYM_EAN13) + 1;
    for (const std::uint32_t digit : {0u, 2u, 4u}) {
        SCOPED_TRACE(digit);
        Widths symbol = symbolWidths(SYM_EAN13, "978020137962", "54321");
        ASSERT_EQ(locate(SYM_EAN13, onALine(symbol), &options).text, "9780201379624 54321");
        flipParity(symbol, addOnStart, digit);
        EXPECT_EQ(locate(SYM_EAN13, onALine(symbol), &options).text, "9780201379624");
    }
    Widths twoDigits = symbolWidths(SYM_EAN13, "978020137962", "54");
    flipParity(twoDigits, addOnStart, 1);
    EXPECT_EQ(locate(SYM_EAN13, onALine(twoDigits), &options).text, "9780201379624");
}

// A line that ends inside the add-on, or at its last bar, may have cut a
// longer add-on short: the symbol is read alone, and nothing past the line.
TEST(EanUpcAddOn, ALineEndingInsideTheAddOnGivesTheSymbolAlone) {
    const DecodeOptions options = addOnsOn();
    const Widths symbol = symbolWidths(SYM_UPCA, "01234567890", "90000");
    for (std::size_t keep = mainElements(SYM_UPCA); keep <= symbol.size(); ++keep) {
        SCOPED_TRACE(keep);
        Widths cut{kQuiet};
        cut.insert(cut.end(), symbol.begin(), symbol.begin() + static_cast<std::ptrdiff_t>(keep));
        const Located ahead = locate(SYM_UPCA, cut, &options);
        ASSERT_EQ(ahead.status, DECODE_OK);
        EXPECT_EQ(ahead.text, "012345678905");
        // Met from its end, the line begins light, so a trailing space of the
        // cut becomes part of that first light element, and the whole add-on
        // is then followed by light: read.
        Widths part(symbol.begin(), symbol.begin() + static_cast<std::ptrdiff_t>(keep));
        if (part.size() % 2 == 0) part.pop_back();
        const Located behind = locate(SYM_UPCA, onALine(test::reversed(part)), &options);
        ASSERT_EQ(behind.status, DECODE_OK);
        EXPECT_EQ(behind.text, keep == symbol.size() ? "012345678905 90000" : "012345678905");
    }
}

}  // namespace
}  // namespace vantry
