#include "bench/symbol_data.h"

#include <stdexcept>
#include <string_view>

#include "bench/expected_text.h"

namespace vantry::bench {
namespace {

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kCode128Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-./";
// Code 39 without the space, which some readers trim at the ends.
constexpr std::string_view kCode39Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.$/+%";
constexpr std::string_view kCodabarCharacters = "0123456789-$:/.+";
constexpr std::string_view kCodabarStartStop = "ABCD";
constexpr std::string_view kCode11Characters = "0123456789-";
// Wide to narrow: the range printers use for the two-width symbologies.
constexpr double kLeastWideRatio = 2.2;
constexpr double kMostWideRatio = 3.0;
constexpr std::uint32_t kMostDraws = 100;

std::string randomText(std::string_view alphabet, std::uint32_t length, Dice& dice) {
    std::string text;
    for (std::uint32_t i = 0; i < length; ++i) text += alphabet[dice.below(static_cast<std::uint32_t>(alphabet.size()))];
    return text;
}

std::uint32_t lengthBetween(std::uint32_t least, std::uint32_t most, Dice& dice) {
    return least + dice.below(most - least + 1);
}

std::uint32_t zintSymbology(Sym sym) {
    switch (sym) {
    case Sym::Code128: return SYM_CODE128;
    case Sym::Code39: return SYM_CODE39;
    case Sym::I2of5: return SYM_I2OF5;
    case Sym::Ean13: return SYM_EAN13;
    case Sym::Ean8: return SYM_EAN8;
    case Sym::Upca: return SYM_UPCA;
    case Sym::Upce: return SYM_UPCE;
    case Sym::Codabar: return SYM_CODABAR;
    case Sym::Code11: return SYM_CODE11;
    default: return 0;
    }
}

// Code 128 in half the cases all digits, which zint packs in pairs (code set C).
std::string code128Data(Dice& dice) {
    if (dice.chance(0.5)) return randomText(kDigits, 2 * lengthBetween(3, 8, dice), dice);
    return randomText(kCode128Letters, lengthBetween(4, 12, dice), dice);
}

std::string codabarData(Dice& dice) {
    const char start = kCodabarStartStop[dice.below(static_cast<std::uint32_t>(kCodabarStartStop.size()))];
    const char stop = kCodabarStartStop[dice.below(static_cast<std::uint32_t>(kCodabarStartStop.size()))];
    std::string data(1, start);
    data += randomText(kCodabarCharacters, lengthBetween(4, 12, dice), dice);
    data += stop;
    return data;
}

// The data zint takes; EAN/UPC without the check digit, which zint adds.
std::string randomData(Sym sym, Dice& dice) {
    switch (sym) {
    case Sym::Code128: return code128Data(dice);
    case Sym::Code39: return randomText(kCode39Letters, lengthBetween(3, 10, dice), dice);
    case Sym::I2of5: return randomText(kDigits, 2 * lengthBetween(3, 7, dice), dice);
    case Sym::Ean13: return randomText(kDigits, 12, dice);
    case Sym::Ean8: return randomText(kDigits, 7, dice);
    case Sym::Upca: return randomText(kDigits, 11, dice);
    case Sym::Upce: return randomText("01", 1, dice) + randomText(kDigits, 6, dice);
    case Sym::Codabar: return codabarData(dice);
    // Code 11 without its check digits, which the readers would report as
    // data: the text expected is the data as drawn.
    case Sym::Code11: return randomText(kCode11Characters, lengthBetween(4, 10, dice), dice);
    default: return {};
    }
}

}  // namespace

std::string randomAddOn(std::uint32_t digits, Dice& dice) { return randomText(kDigits, digits, dice); }

SymbolChoice randomSymbol(Sym sym, Dice& dice) {
    SymbolChoice choice;
    choice.spec.symbology = zintSymbology(sym);
    choice.spec.wideRatio = dice.uniform(kLeastWideRatio, kMostWideRatio);
    // zint refuses some numbers (a UPC-E whose expansion another UPC-E form
    // holds): those are drawn again.
    for (std::uint32_t attempt = 1;; ++attempt) {
        choice.spec.data = randomData(sym, dice);
        try {
            // EAN/UPC: the number with the check digit zint computed.
            choice.expected = comparableText(sym, isEanUpc(sym) ? test::humanReadableText(choice.spec) : choice.spec.data);
            return choice;
        } catch (const std::runtime_error&) {
            if (attempt == kMostDraws) throw;
        }
    }
}

}  // namespace vantry::bench
