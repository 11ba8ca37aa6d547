/*
 * Checks the AIM identifier string that aimIdentifier derives from a symbology bit, the decode
 * options in force and an optional GS1 mark. Cases state just the switches that matter, and
 * optionsWith turns them into the options passed in.
 */
#include "scan/aim_identifier.h"

#include <gtest/gtest.h>

#include <string>

namespace vantry::scan {
namespace {

// Cases fill this by position: verify, hide, fullAscii. An empty {} means no verification, check
// digit shown, plain Code 39.
struct Switches {
    bool verify = false;
    bool hide = false;
    bool fullAscii = false;
};

DecodeOptions optionsWith(Switches s) {
    DecodeOptions options;
    options.verifyCheckDigit = s.verify ? 1 : 0;
    // The switch is the inverse of the option: hide set gives showCheckDigit 0.
    options.showCheckDigit = s.hide ? 0 : 1;
    options.code39Extended = s.fullAscii ? 1 : 0;
    return options;
}

TEST(AimIdentifier, ModifierFollowsTheOptionsInForce) {
    struct Case {
        const char* name;
        std::uint32_t symbology;
        Switches switches;
        const char* aim;
    };
    // For Code 39 the digit adds up: 1 for verifying, 2 more for stripping a verified check digit,
    // 4 for Full ASCII, so all three give 7. Hiding without verifying adds nothing. Interleaved 2
    // of 5 follows the same sum without the 4. A mask of zero or of two bits gives an empty
    // string.
    const Case cases[] = {
        {"Code 128", SYM_CODE128, {}, "]C0"},
        {"Code 128 ignores check options", SYM_CODE128, {true, true, true}, "]C0"},
        {"Code 39", SYM_CODE39, {}, "]A0"},
        {"Code 39 hiding alone verifies nothing", SYM_CODE39, {false, true, false}, "]A0"},
        {"Code 39 verified, shown", SYM_CODE39, {true, false, false}, "]A1"},
        {"Code 39 verified, stripped", SYM_CODE39, {true, true, false}, "]A3"},
        {"Code 39 Full ASCII", SYM_CODE39, {false, false, true}, "]A4"},
        {"Code 39 Full ASCII, verified", SYM_CODE39, {true, false, true}, "]A5"},
        {"Code 39 Full ASCII, verified, stripped", SYM_CODE39, {true, true, true}, "]A7"},
        {"Interleaved 2 of 5", SYM_I2OF5, {}, "]I0"},
        {"Interleaved 2 of 5 verified", SYM_I2OF5, {true, false, false}, "]I1"},
        {"Interleaved 2 of 5 verified, stripped", SYM_I2OF5, {true, true, false}, "]I3"},
        {"Interleaved 2 of 5 has no Full ASCII", SYM_I2OF5, {false, false, true}, "]I0"},
        {"EAN-13", SYM_EAN13, {true, true, false}, "]E0"},
        {"UPC-A", SYM_UPCA, {}, "]E0"},
        {"UPC-E", SYM_UPCE, {}, "]E0"},
        {"EAN-8", SYM_EAN8, {true, true, false}, "]E4"},
        {"Codabar: its check is never verified", SYM_CODABAR, {true, true, false}, "]F0"},
        {"Code 11: its checks are never verified", SYM_CODE11, {true, true, false}, "]H0"},
        {"not a symbology", 0, {}, ""},
        {"two symbologies", SYM_CODE39 | SYM_CODE128, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(aimIdentifier(c.symbology, optionsWith(c.switches)), c.aim);
    }
}

// Both GS1 marks give ]C1, with or without the check options; GS1_NONE gives the same ]C0 as
// leaving the argument out.
TEST(AimIdentifier, Gs1128IsCodeOneWhateverItsCheckCharacter) {
    EXPECT_EQ(aimIdentifier(SYM_CODE128, optionsWith({}), GS1_CHECK_IN_DATA), "]C1");
    EXPECT_EQ(aimIdentifier(SYM_CODE128, optionsWith({true, true, false}), GS1_MESSAGE_ONLY), "]C1");
    EXPECT_EQ(aimIdentifier(SYM_CODE128, optionsWith({}), GS1_NONE), "]C0");
}

}  // namespace
}  // namespace vantry::scan
