// Interleaved 2 of 5, Codabar and Code 11 read end to end from rendered
// symbols, their text options, and runs that two symbologies accept.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/read_everywhere.h"
#include "tests/support/scan.h"

namespace vantry {
namespace {

using test::optionsFor;
using test::placedAndRotated;
using test::render;
using test::RenderSpec;
using test::scan;

const double kAngles[] = {0, 90, 180, 270, 15, 120, 230};

struct Case {
    const char* name;
    std::uint32_t symbology;
    const char* data;
    bool addCheck;
    std::uint8_t verify, show, startStop;
    const char* text;
};

void expectReadEverywhere(const Case& c, std::uint32_t mask) {
    RenderSpec spec;
    spec.symbology = c.symbology;
    spec.data = c.data;
    spec.addCheckCharacter = c.addCheck;
    spec.moduleWidth = 3;
    DecodeOptions options = optionsFor(mask);
    options.verifyCheckDigit = c.verify;
    options.showCheckDigit = c.show;
    options.showStartStop = c.startStop;
    test::expectReadEverywhere(c.name, render(spec), options, {std::begin(kAngles), std::end(kAngles)}, c.symbology,
                               c.text);
}

TEST(ScanRunReaders, ExamplesAtRightAnglesAndBetweenInBothDirections) {
    const Case cases[] = {
        {"Codabar with letters shown", SYM_CODABAR, "A1B", false, 0, 1, 1, "A1B"},
        {"Codabar letters hidden", SYM_CODABAR, "C40156D", false, 0, 1, 0, "40156"},
        {"Code 11 with start/stop shown", SYM_CODE11, "789", false, 0, 1, 1, "S789S"},
        {"Code 11 dash and digits", SYM_CODE11, "12-45", false, 0, 1, 0, "12-45"},
        // zint appends the modulo 10 check: 123456 -> 1234565.
        {"I2of5 check verified, shown", SYM_I2OF5, "123456", true, 1, 1, 0, "01234565"},
        {"I2of5 check verified, hidden", SYM_I2OF5, "123456", true, 1, 0, 0, "0123456"},
        {"I2of5 check unverified is data", SYM_I2OF5, "123456", true, 0, 0, 0, "01234565"},
    };
    for (const Case& c : cases) expectReadEverywhere(c, SYM_ALL);
}

// Interleaved 2 of 5 of fewer than six digits is not reported unless the
// option allows its length; Code 11 of fewer than three characters never is.
TEST(ScanRunReaders, ShortSymbolsReadOnlyFromTheirMinimumLength) {
    struct ShortCase {
        std::uint32_t symbology;
        const char* data;
        std::uint8_t minItfDigits;
        bool read;
    };
    const ShortCase cases[] = {
        {SYM_I2OF5, "12", 0, false},     {SYM_I2OF5, "1234", 0, false}, {SYM_I2OF5, "123456", 0, true},
        {SYM_I2OF5, "12", 2, true},      {SYM_I2OF5, "1234", 4, true},  {SYM_I2OF5, "1234", 6, false},
        {SYM_I2OF5, "12345678", 10, false}, {SYM_CODE11, "7", 0, false}, {SYM_CODE11, "78", 2, false},
        {SYM_CODE11, "789", 0, true},
    };
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(std::string(c.data) + " at least " + std::to_string(c.minItfDigits));
        RenderSpec spec;
        spec.symbology = c.symbology;
        spec.data = c.data;
        spec.moduleWidth = 3;
        DecodeOptions options = optionsFor(SYM_ALL);
        options.minItfDigits = c.minItfDigits;
        const test::Picture picture = placedAndRotated(render(spec), 0);
        for (const std::uint8_t tryHarder : {0, 1}) {
            options.tryHarder = tryHarder;
            const auto reads = scan(picture, options);
            EXPECT_EQ(reads.size(), c.read ? 1u : 0u) << "tryHarder " << int{tryHarder};
            if (c.read && reads.size() == 1) {
                EXPECT_EQ(reads[0].text, c.data);
            }
        }
    }
    Case twoDigits{"Interleaved 2 of 5 one digit pair, allowed", SYM_I2OF5, "12", false, 0, 1, 0, "12"};
    RenderSpec spec;
    spec.symbology = SYM_I2OF5;
    spec.data = twoDigits.data;
    spec.moduleWidth = 3;
    DecodeOptions options = optionsFor(SYM_ALL);
    options.minItfDigits = 2;
    test::expectReadEverywhere(twoDigits.name, render(spec), options, {std::begin(kAngles), std::end(kAngles)},
                               SYM_I2OF5, twoDigits.text);
}

TEST(ScanRunReaders, WrongI2of5CheckDigitReadsOnlyWithoutVerification) {
    // The check digit of 12345 is 7: 3 x (1 + 3 + 5) + (2 + 4) = 33.
    RenderSpec spec;
    spec.symbology = SYM_I2OF5;
    spec.data = "123457";
    const test::Picture good = placedAndRotated(render(spec), 0);
    spec.data = "123458";
    const test::Picture bad = placedAndRotated(render(spec), 0);
    DecodeOptions verify = optionsFor(SYM_I2OF5);
    verify.verifyCheckDigit = 1;
    EXPECT_EQ(scan(good, verify).size(), 1u);
    EXPECT_EQ(scan(bad, verify).size(), 0u);
    EXPECT_EQ(scan(bad, optionsFor(SYM_I2OF5)).size(), 1u);
}

TEST(ScanRunReaders, Code11AloneOrAmongOthers) {
    RenderSpec spec;
    spec.symbology = SYM_CODE11;
    spec.data = "0123456789-";
    const test::Picture picture = placedAndRotated(render(spec), 33);
    for (std::uint32_t mask : {SYM_CODE11, SYM_CODE11 | SYM_CODE39, SYM_ALL}) {
        const auto reads = scan(picture, optionsFor(mask));
        ASSERT_EQ(reads.size(), 1u) << std::hex << mask;
        EXPECT_EQ(reads[0].symbology, SYM_CODE11);
        EXPECT_EQ(reads[0].text, "0123456789-");
    }
    EXPECT_EQ(scan(picture, optionsFor(SYM_ALL & ~SYM_CODE11)).size(), 0u);
}

TEST(ScanRunReaders, ARunTwoSymbologiesAcceptIsDropped) {
    // These 23 widths read as Codabar and as Code 11 alike; the Code 11
    // reading is too short to report, but still makes the bars ambiguous.
    const std::vector<std::uint32_t> modules = {1, 1, 2, 2, 1, 2, 1, 1, 1, 1, 2, 1,
                                                1, 2, 1, 1, 2, 1, 1, 3, 4, 4, 1};
    std::vector<std::uint32_t> widths;
    for (std::uint32_t m : modules) widths.push_back(m * 4);
    const test::Picture picture = placedAndRotated(test::drawElements(widths, 70, 60), 0);
    EXPECT_EQ(scan(picture, optionsFor(SYM_CODABAR)).size(), 1u);
    EXPECT_EQ(scan(picture, optionsFor(SYM_CODE11)).size(), 0u);
    EXPECT_EQ(scan(picture, optionsFor(SYM_CODABAR | SYM_CODE11)).size(), 0u);
    EXPECT_EQ(scan(picture, optionsFor(SYM_ALL)).size(), 0u);
}

}  // namespace
}  // namespace vantry
