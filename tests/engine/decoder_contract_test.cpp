// What every run decoder promises whatever its symbology: each call starts
// from empty data, a decoder without a line search leaves a line alone, and
// module sizes anywhere in the width range, drifting along the symbol, read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/symbologies/codabar.h"
#include "engine/symbologies/code11.h"
#include "engine/symbologies/code128.h"
#include "engine/symbologies/code39.h"
#include "engine/symbologies/interleaved2of5.h"
#include "tests/engine/width_lists.h"
#include "tests/support/symbols.h"

namespace vantry {
namespace {

using namespace test;

struct DecoderCase {
    const char* name;
    std::function<std::unique_ptr<SymbologyDecoder>()> make;
    std::uint32_t symbology;
    bool hasLineSearch;
    const char* longData;   // as zint takes it
    const char* shortData;  // as zint takes it
    const char* shortRead;  // the decoder's data for shortData
    // Elements of a character (with the space after it); the start of
    // Interleaved 2 of 5 stands apart, Code 128's final bar belongs to the stop.
    std::uint32_t characterElements;
    std::uint32_t leadingElements;
    std::uint32_t trailingElements;
};

template <typename Decoder>
std::unique_ptr<SymbologyDecoder> make() {
    return std::make_unique<Decoder>();
}

const DecoderCase kDecoders[] = {
    {"Codabar", make<CodabarDecoder>, SYM_CODABAR, false, "A123456B", "D9C", "9", 8, 0, 0},
    {"Code 11", make<Code11Decoder>, SYM_CODE11, false, "123456", "9", "9", 6, 0, 0},
    {"Interleaved 2 of 5", make<Interleaved2of5Decoder>, SYM_I2OF5, false, "123456", "98", "98", 10, 4, 0},
    {"Code 39", make<Code39Decoder>, SYM_CODE39, false, "AB-12", "Z", "Z", 10, 0, 0},
    {"Code 128", make<Code128Decoder>, SYM_CODE128, true, "Hello 128", "AB", "AB", 6, 0, 1},
};

// Module widths of a symbol: one per element, first bar first and last bar
// last; wide elements of the two-width symbologies three modules.
Widths modules(std::uint32_t symbology, const char* data) {
    RenderSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    spec.moduleWidth = 1;
    spec.wideRatio = 3.0;
    Widths widths = elementWidths(spec);
    // zint may end the pattern with an inter-character space; a run ends with a bar.
    if (widths.size() % 2 == 0) widths.pop_back();
    return widths;
}

TEST(RunDecoders, EachCallStartsFromEmptyData) {
    for (const DecoderCase& c : kDecoders) {
        SCOPED_TRACE(c.name);
        const DecodeOptions options;
        const auto decoder = c.make();
        decoder->options = &options;
        Widths longSymbol = modules(c.symbology, c.longData);
        for (std::uint32_t& w : longSymbol) w *= 3;
        ASSERT_EQ(decodeWidths(*decoder, longSymbol).status, DECODE_OK);
        // Every element at one width: no character of any of these symbologies.
        ASSERT_NE(decodeWidths(*decoder, Widths(longSymbol.size(), 3)).status, DECODE_OK);
        Widths shortSymbol = modules(c.symbology, c.shortData);
        for (std::uint32_t& w : shortSymbol) w *= 3;
        const Decoded got = decodeWidths(*decoder, reversed(shortSymbol));
        ASSERT_EQ(got.status, DECODE_OK);
        EXPECT_EQ(got.data, c.shortRead);
        EXPECT_EQ(got.forward, 0);
    }
}

TEST(RunDecoders, ThoseWithoutALineSearchLeaveTheLineAlone) {
    for (const DecoderCase& c : kDecoders) {
        if (c.hasLineSearch) continue;
        SCOPED_TRACE(c.name);
        const auto decoder = c.make();
        EXPECT_EQ(decoder->symbology(), c.symbology);
        // A whole symbol with quiet zones on the line, light element first.
        Widths line{40};
        for (const std::uint32_t w : modules(c.symbology, c.shortData)) line.push_back(3 * w);
        line.push_back(40);
        ElementList elements;
        fill(elements, line);
        std::int32_t first = -7;
        std::int32_t last = -9;
        EXPECT_EQ(decoder->locate(elements, first, last), DECODE_NOT_FOUND);
        EXPECT_EQ(first, -7);
        EXPECT_EQ(last, -9);
    }
}

TEST(RunDecoders, TakeAnyModuleSize) {
    // The character (start and stop included) that element i belongs to.
    const auto characterOf = [](const DecoderCase& c, std::uint32_t i, std::uint32_t count) {
        const auto plain = [&c](std::uint32_t at) {
            if (at < c.leadingElements) return 0u;
            return (c.leadingElements > 0 ? 1u : 0u) + (at - c.leadingElements) / c.characterElements;
        };
        return std::min(plain(i), plain(count - 1 - c.trailingElements));
    };
    struct Scale {
        const char* name;
        std::function<std::uint32_t(std::uint32_t character)> pixelsPerModule;
    };
    const Scale scales[] = {
        // Each character at its own module size, 1, 4, 7, ... pixels, as
        // under a steep perspective.
        {"module drifting from character to character",
         [](std::uint32_t character) { return 1 + 3 * character; }},
        // Several widths sum to more than 2^32.
        {"widths near the top of the range", [](std::uint32_t) { return 400000000u; }},
    };
    for (const DecoderCase& c : kDecoders) {
        for (const Scale& scale : scales) {
            SCOPED_TRACE(std::string(c.name) + ", " + scale.name);
            const DecodeOptions options;
            const auto decoder = c.make();
            decoder->options = &options;
            const Widths symbol = modules(c.symbology, c.shortData);
            const auto count = static_cast<std::uint32_t>(symbol.size());
            Widths widths;
            for (std::uint32_t i = 0; i < count; ++i) {
                widths.push_back(symbol[i] * scale.pixelsPerModule(characterOf(c, i, count)));
            }
            const Decoded got = decodeWidths(*decoder, widths);
            ASSERT_EQ(got.status, DECODE_OK);
            EXPECT_EQ(got.data, c.shortRead);
        }
    }
}

}  // namespace
}  // namespace vantry
