#include "scan/aim_identifier.h"

#include "scan/symbology_table.h"

namespace vantry::scan {
namespace {

// The modifier values the symbologies define, added together where several apply.
constexpr int kCheckVerified = 1;  // a check character was verified (and is still in the text)
constexpr int kCheckStripped = 2;  // ... and left out of the text: 1 + 2 = 3
constexpr int kFullAscii = 4;      // Code 39 pairs were converted to Full ASCII
constexpr int kGs1 = 1;            // Code 128 with FNC1 in first position

// Mirrors the decoders: the check character is verified only on request, and
// hidden from the text only when it was verified.
int checkCharacterValue(const DecodeOptions& options) {
    if (options.verifyCheckDigit == 0) return 0;
    return options.showCheckDigit == 0 ? kCheckVerified + kCheckStripped : kCheckVerified;
}

int modifierValue(const SymbologyRow& row, const DecodeOptions& options) {
    switch (row.aimModifier) {
        case AimModifier::Fixed:
            return row.aimBase;
        case AimModifier::CheckCharacter:
            return row.aimBase + checkCharacterValue(options);
        case AimModifier::CheckAndFullAscii:
            return row.aimBase + checkCharacterValue(options) + (options.code39Extended != 0 ? kFullAscii : 0);
    }
    return row.aimBase;
}

}  // namespace

std::string aimIdentifier(std::uint32_t symbology, const DecodeOptions& options, std::uint8_t gs1) {
    const SymbologyRow* row = symbologyRow(symbology);
    if (row == nullptr) return {};
    const int modifier = symbology == SYM_CODE128 && gs1 != GS1_NONE ? kGs1 : modifierValue(*row, options);
    return {']', row->aimCode, static_cast<char>('0' + modifier)};
}

std::string aimIdentifierHelp() {
    return "AIM symbology identifiers (\"aim\" in JSON): ]C0 Code 128, ]C1 when it is GS1-128; ]E0 EAN-13,\n"
           "UPC-A and UPC-E; ]E4 EAN-8; ]F0 Codabar; ]H0 Code 11; ]G0 Code 93; ]e0 every DataBar; ]A0 Code 39\n"
           "and ]I0 Interleaved 2 of 5, whose modifier becomes 1 with --verify-check-digit and 3 when\n"
           "--hide-check-digit is added, and for Code 39 grows by 4 with --code39-extended (]A4, ]A5, ]A7).\n"
           "The identifier names the symbology only: the text stays as the options formed it.\n";
}

}  // namespace vantry::scan
