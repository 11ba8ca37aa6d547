#include "bench/expected_text.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vantry::bench {
namespace {

constexpr std::size_t kGtinDigits = 13;
constexpr std::size_t kUpcaDigits = 12;
constexpr std::size_t kShortDigits = 8;  // EAN-8 and UPC-E
constexpr std::string_view kCodabarStartStop = "ABCDTNEabcdtne*";
constexpr std::array<std::size_t, 2> kAddOnDigits{2, 5};
constexpr std::string_view kAddOnSeparators = " -";
constexpr char kGroupSeparator = '\x1d';

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The main number of an EAN/UPC read: its first `digits` characters, when
// they are digits. Readers that report an add-on put it after the main
// number, with or without a separator.
std::string_view mainNumber(std::string_view text, std::size_t digits) {
    if (text.size() < digits || !allDigits(text.substr(0, digits))) return {};
    return text.substr(0, digits);
}

std::size_t mainDigits(Sym sym) {
    switch (sym) {
    case Sym::Ean13: return kGtinDigits;
    case Sym::Upca: return kUpcaDigits;
    default: return kShortDigits;
    }
}

// The number with a leading zero: a UPC-A number as a GTIN-13.
std::string withLeadingZero(std::string_view number) {
    std::string out(1, '0');
    out.append(number);
    return out;
}

std::string gtin(Sym sym, std::string_view text) {
    // A number already widened by the reader (UPC-A as 12 digits, either as
    // a GTIN of 13) is taken whole.
    if (sym != Sym::Ean8 && allDigits(text)) {
        if (text.size() == kGtinDigits) return std::string(text);
        if (text.size() == kUpcaDigits) return withLeadingZero(text);
    }
    const std::string_view number = mainNumber(text, mainDigits(sym));
    if (number.empty()) return std::string(text);
    switch (sym) {
    case Sym::Upca: return withLeadingZero(number);
    case Sym::Upce: return withLeadingZero(expandUpce(number));
    default: return std::string(number);
    }
}

std::string withoutStartStop(std::string_view text) {
    const auto isStartStop = [](char c) { return kCodabarStartStop.find(c) != std::string_view::npos; };
    if (text.size() >= 2 && isStartStop(text.front()) && isStartStop(text.back())) {
        return std::string(text.substr(1, text.size() - 2));
    }
    return std::string(text);
}

// The lengths a reader may give the main number in: its own, and widened to
// a GTIN-12 or GTIN-13 for UPC-A and UPC-E.
bool isMainLength(Sym sym, std::size_t length) {
    if (length == mainDigits(sym)) return true;
    if (sym == Sym::Upca || sym == Sym::Upce) return length == kUpcaDigits || length == kGtinDigits;
    return sym == Sym::Ean13 && length == kGtinDigits;
}

// Splits a read into its main number and its add-on; the add-on is empty
// when the text has none that fits.
void splitAddOn(Sym sym, std::string_view text, std::string_view& main, std::string_view& addOn) {
    main = text;
    addOn = {};
    const std::size_t separator = text.find_first_of(kAddOnSeparators);
    if (separator != std::string_view::npos) {
        const std::string_view after = text.substr(separator + 1);
        if (allDigits(after) && std::find(kAddOnDigits.begin(), kAddOnDigits.end(), after.size()) != kAddOnDigits.end()) {
            main = text.substr(0, separator);
            addOn = after;
        }
        return;
    }
    if (!allDigits(text) || isMainLength(sym, text.size())) return;
    for (const std::size_t digits : kAddOnDigits) {
        if (text.size() > digits && isMainLength(sym, text.size() - digits)) {
            main = text.substr(0, text.size() - digits);
            addOn = text.substr(text.size() - digits);
            return;
        }
    }
}

}  // namespace

std::string comparableTextWithAddOn(Sym sym, std::string_view text) {
    if (!isEanUpc(sym)) return comparableText(sym, text);
    std::string_view main;
    std::string_view addOn;
    splitAddOn(sym, text, main, addOn);
    // Anything left beside a whole main number is not an add-on: the text
    // stands as it is, unequal to the main number alone.
    if (!allDigits(main) || !isMainLength(sym, main.size())) return std::string(text);
    std::string out = gtin(sym, main);
    if (!addOn.empty()) out.append(1, ' ').append(addOn);
    return out;
}

std::string expandUpce(std::string_view upce) {
    if (upce.size() != kShortDigits || !allDigits(upce)) return {};
    // The number system, the six digits d0..d5 and the check digit; the last
    // of the six says where the manufacturer and product digits go.
    const std::string_view d = upce.substr(1, 6);
    std::string out(1, upce[0]);
    switch (d[5]) {
    case '0':
    case '1':
    case '2':
        out.append(d.substr(0, 2)).append(1, d[5]).append("0000").append(d.substr(2, 3));
        break;
    case '3': out.append(d.substr(0, 3)).append("00000").append(d.substr(3, 2)); break;
    case '4': out.append(d.substr(0, 4)).append("00000").append(1, d[4]); break;
    default: out.append(d.substr(0, 5)).append("0000").append(1, d[5]); break;
    }
    out.append(1, upce[7]);
    return out;
}

// The digits and letters of a GS1 element string: readers write it with the
// application identifiers in parentheses, or bare with GS after the
// variable-length fields.
std::string elementStringData(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != '(' && c != ')' && c != kGroupSeparator) out += c;
    }
    return out;
}

std::string comparableText(Sym sym, std::string_view text) {
    if (isEanUpc(sym)) return gtin(sym, text);
    if (isDataBar(sym)) return elementStringData(text);
    if (sym == Sym::Codabar) return withoutStartStop(text);
    return std::string(text);
}

std::string latin1ToUtf8(std::string_view bytes) {
    constexpr unsigned kFirstNonAscii = 0x80;
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b < kFirstNonAscii) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

std::string asUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        std::size_t follow = 0;
        if (b < 0x80) follow = 0;
        else if ((b & 0xE0) == 0xC0 && b >= 0xC2) follow = 1;
        else if ((b & 0xF0) == 0xE0) follow = 2;
        else if ((b & 0xF8) == 0xF0 && b <= 0xF4) follow = 3;
        else return latin1ToUtf8(bytes);
        if (follow != 0 && i + follow >= bytes.size()) return latin1ToUtf8(bytes);
        for (std::size_t k = 1; k <= follow; ++k) {
            if ((static_cast<std::uint8_t>(bytes[i + k]) & 0xC0) != 0x80) return latin1ToUtf8(bytes);
        }
        i += follow + 1;
    }
    return std::string(bytes);
}

}  // namespace vantry::bench
