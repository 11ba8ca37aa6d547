// Candidate runs and decoder dispatch on width lists: quiet zones, the rules
// that keep a run open or close it, the ambiguity rule and the run-only mode.
#include <gtest/gtest.h>

#include <vector>

#include "engine/dispatch.h"
#include "tests/support/line_walks.h"

namespace vantry {
namespace {

using Widths = std::vector<std::uint32_t>;

// Code 11 "S123S", bar first, with the given inter-character space.
Widths code11Symbol(std::uint32_t narrow = 4, std::uint32_t wide = 12, std::uint32_t gap = 4) {
    const char* patterns[] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwwn"};
    Widths widths;
    for (const char* pattern : patterns) {
        if (!widths.empty()) widths.push_back(gap);
        for (const char* p = pattern; *p; ++p) widths.push_back(*p == 'w' ? wide : narrow);
    }
    return widths;
}

// A sharp black/white profile: margin, the widths (bar first), margin.
SampleList lineOf(std::uint32_t leadingMargin, const Widths& widths, std::uint32_t trailingMargin) {
    SampleList samples;
    std::int32_t x = 0;
    const auto add = [&](std::uint32_t width, std::uint8_t grey) {
        for (std::uint32_t i = 0; i < width; ++i) samples.push(Sample{grey, x++, 0});
    };
    add(leadingMargin, 255);
    for (std::size_t i = 0; i < widths.size(); ++i) add(widths[i], i % 2 == 0 ? 0 : 255);
    add(trailingMargin, 255);
    return samples;
}

struct Harness {
    DecoderSet decoders;
    Dispatcher dispatcher{decoders};
    DecodeOptions options;
    BarcodeResult result;
    ElementList elements;
    std::int32_t first = -1, last = -1;

    explicit Harness(std::uint32_t mask) {
        options.symbologyMask = mask;
        dispatcher.setOptions(options);
    }
    bool decode(const SampleList& samples) {
        return test::decodeSampledLine(dispatcher, samples, 10, result, elements, first, last);
    }
};

TEST(DecodeLine, RunBetweenQuietZonesIsReadAndItsBarsReported) {
    Harness h(SYM_ALL);
    const Widths symbol = code11Symbol();
    ASSERT_TRUE(h.decode(lineOf(60, symbol, 60)));
    EXPECT_EQ(h.result.symbology, SYM_CODE11);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.result.text.bytes()), h.result.text.length()), "123");
    EXPECT_EQ(h.first, 1);
    EXPECT_EQ(h.last, static_cast<std::int32_t>(symbol.size()));
}

TEST(DecodeLine, QuietZoneRules) {
    // The leading margin measures one sample less than its run of white: the
    // first element ends at the first strong sample of the edge.
    struct Case {
        const char* name;
        std::uint32_t leading;
        Widths symbol;
        bool read;
    };
    const Case cases[] = {
        {"wide elements need a margin twice their width", 24, code11Symbol(4, 12, 4), false},
        {"margin of exactly twice the widest element", 25, code11Symbol(4, 12, 4), true},
        {"a light element below 10 wider than half the margin stays inside", 16, code11Symbol(2, 6, 9), true},
        {"a light element of 10 breaking the run is a quiet zone", 16, code11Symbol(2, 6, 10), false},
        {"a light element of 10 within the run's rules stays inside", 60, code11Symbol(4, 12, 10), true},
    };
    for (const Case& c : cases) {
        Harness h(SYM_CODE11);
        EXPECT_EQ(h.decode(lineOf(c.leading, c.symbol, 60)), c.read) << c.name;
    }
}

// Interleaved 2 of 5 of an even count of digits, bar first.
Widths itfSymbol(const std::string& digits, std::uint32_t narrow, std::uint32_t wide) {
    const char* patterns[] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
    Widths widths(4, narrow);
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        const char* bars = patterns[digits[i] - '0'];
        const char* spaces = patterns[digits[i + 1] - '0'];
        for (int k = 0; k < 5; ++k) {
            widths.push_back(bars[k] == 'w' ? wide : narrow);
            widths.push_back(spaces[k] == 'w' ? wide : narrow);
        }
    }
    for (std::uint32_t w : {wide, narrow, narrow}) widths.push_back(w);
    return widths;
}

TEST(DecodeLine, InterleavedTwoOfFiveAsksForQuietZonesOfTenNarrowWidths) {
    // Narrow 3, wide 9: quiet zones of 30 samples at least, between the symbol and
    // other print; where the line ends at the image border the white there
    // may be cut off, and counts as wide.
    struct Case {
        const char* name;
        std::uint32_t leading;
        std::uint32_t trailing;
        bool printBeside;  // a bar of other print beyond each quiet zone
        bool read;
    };
    const Case cases[] = {
        {"ten narrow widths on both sides", 30, 30, true, true},
        {"one sample short before", 29, 30, true, false},
        {"one sample short after", 30, 29, true, false},
        {"short quiet zones cut off by the border", 20, 20, false, true},
    };
    for (const Case& c : cases) {
        Widths line;
        if (c.printBeside) line = {2, c.leading};
        const Widths symbol = itfSymbol("12345670", 3, 9);
        line.insert(line.end(), symbol.begin(), symbol.end());
        if (c.printBeside) line.insert(line.end(), {c.trailing, 2});
        Harness h(SYM_ALL);
        const bool read = c.printBeside ? h.decode(lineOf(60, line, 60)) : h.decode(lineOf(c.leading + 1, line, c.trailing));
        EXPECT_EQ(read, c.read) << c.name;
        if (read) {
            EXPECT_EQ(h.result.symbology, SYM_I2OF5);
        }
    }
}

TEST(DecodeRun, TwoRunReadersAcceptingTheSameRunCancelOut) {
    // This run reads as Codabar (A..) and as Code 11 alike. The Code 11
    // reading is too short to be reported, yet it still makes the bars
    // ambiguous.
    const Widths ambiguous = {1, 1, 2, 2, 1, 2, 1, 1, 1, 1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 3, 4, 4, 1};
    ElementList run;
    for (std::uint32_t w : ambiguous) run.push(Element{w * 5, 0, 0});
    const std::uint32_t bars = (run.count() + 1) / 2;
    struct Case {
        std::uint32_t mask;
        bool read;
        std::uint32_t symbology;
    };
    const Case cases[] = {
        {SYM_CODABAR, true, SYM_CODABAR},
        {SYM_CODE11, false, 0},
        {SYM_CODABAR | SYM_CODE11, false, 0},
        {SYM_ALL, false, 0},
    };
    for (const Case& c : cases) {
        Harness h(c.mask);
        EXPECT_EQ(h.dispatcher.decodeRun(run, bars, QuietZones{kOpenQuietZone, kOpenQuietZone}, h.result), c.read) << std::hex << c.mask;
        if (c.read) {
            EXPECT_EQ(h.result.symbology, c.symbology);
        }
    }
}

TEST(DecodeLine, RunsOnlyOffersRunsToTheLineSearchersFirst) {
    // EAN-8 12345670 as module widths, bar first.
    const char* modules =
        "101" "0011001" "0010011" "0111101" "0100011" "01010" "1001110" "1010000" "1000100" "1110010" "101";
    Widths widths;
    char current = '1';
    std::uint32_t run = 0;
    for (const char* p = modules; *p; ++p) {
        if (*p == current) {
            ++run;
        } else {
            widths.push_back(run * 3);
            current = *p;
            run = 1;
        }
    }
    widths.push_back(run * 3);
    ASSERT_EQ(widths.size(), 43u);

    for (std::uint8_t mode : {0, 1}) {
        Harness h(SYM_EAN8 | SYM_CODE39);
        h.options.runsOnly = mode;
        EXPECT_TRUE(h.decode(lineOf(40, widths, 40))) << "runsOnly " << int(mode);
        EXPECT_EQ(h.result.symbology, SYM_EAN8);
        // Without quiet zones only the whole-line search finds it.
        Harness tight(SYM_EAN8);
        tight.options.runsOnly = mode;
        EXPECT_EQ(tight.decode(lineOf(3, widths, 3)), mode == 0) << "runsOnly " << int(mode);
    }
}

}  // namespace
}  // namespace vantry
