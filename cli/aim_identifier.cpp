#include "cli/aim_identifier.h"

#include <array>

namespace vantry::cli {
namespace {

// How a symbology's modifier character is formed.
enum class Modifier {
    Fixed,                 // always the row's base value
    CheckCharacter,        // + verified, + stripped
    CheckAndFullAscii,     // + verified, + stripped, + Full ASCII
};

// The modifier values the symbologies define, added together where several apply.
constexpr int kCheckVerified = 1;  // a check character was verified (and is still in the text)
constexpr int kCheckStripped = 2;  // ... and left out of the text: 1 + 2 = 3
constexpr int kFullAscii = 4;      // Code 39 pairs were converted to Full ASCII

struct AimRow {
    std::uint32_t symbology;
    char code;
    int base;  // the modifier before any option adds to it
    Modifier modifier;
};

// Codabar and Code 11 define modifiers only for check characters the reader
// verified; no option makes the engine verify theirs, so they keep 0.
// UPC-A and UPC-E share EAN-13's identifier; EAN-8 has its own modifier.
constexpr std::array<AimRow, 9> kAimTable = {{
    {SYM_CODE128, 'C', 0, Modifier::Fixed},
    {SYM_CODE39, 'A', 0, Modifier::CheckAndFullAscii},
    {SYM_I2OF5, 'I', 0, Modifier::CheckCharacter},
    {SYM_EAN13, 'E', 0, Modifier::Fixed},
    {SYM_EAN8, 'E', 4, Modifier::Fixed},
    {SYM_CODABAR, 'F', 0, Modifier::Fixed},
    {SYM_CODE11, 'H', 0, Modifier::Fixed},
    {SYM_UPCA, 'E', 0, Modifier::Fixed},
    {SYM_UPCE, 'E', 0, Modifier::Fixed},
}};
static_assert(kAimTable.size() == 9);

// Mirrors the decoders: the check character is verified only on request, and
// hidden from the text only when it was verified.
int checkCharacterValue(const DecodeOptions& options) {
    if (options.verifyCheckDigit == 0) return 0;
    return options.showCheckDigit == 0 ? kCheckVerified + kCheckStripped : kCheckVerified;
}

int modifierValue(const AimRow& row, const DecodeOptions& options) {
    switch (row.modifier) {
        case Modifier::Fixed:
            return row.base;
        case Modifier::CheckCharacter:
            return row.base + checkCharacterValue(options);
        case Modifier::CheckAndFullAscii:
            return row.base + checkCharacterValue(options) + (options.code39Extended != 0 ? kFullAscii : 0);
    }
    return row.base;
}

}  // namespace

std::string aimIdentifier(std::uint32_t symbology, const DecodeOptions& options) {
    for (const AimRow& row : kAimTable) {
        if (row.symbology == symbology) return {']', row.code, static_cast<char>('0' + modifierValue(row, options))};
    }
    return {};
}

std::string aimIdentifierHelp() {
    return "AIM symbology identifiers (\"aim\" in JSON): ]C0 Code 128; ]E0 EAN-13, UPC-A and UPC-E; ]E4 EAN-8;\n"
           "]F0 Codabar; ]H0 Code 11; ]A0 Code 39 and ]I0 Interleaved 2 of 5, whose modifier becomes 1 with\n"
           "--verify-check-digit and 3 when --hide-check-digit is added, and for Code 39 grows by 4 with\n"
           "--code39-extended (]A4, ]A5, ]A7). The identifier names the symbology only: the text stays as\n"
           "the options formed it.\n";
}

}  // namespace vantry::cli
