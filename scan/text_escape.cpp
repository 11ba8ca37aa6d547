#include "scan/text_escape.h"

#include <array>
#include <cstdint>

namespace vantry {
namespace {

constexpr std::uint8_t kFirstPrintable = 0x20;
constexpr std::uint8_t kDelete = 0x7F;
constexpr std::uint8_t kFirstTwoByteUtf8 = 0x80;
constexpr std::array<char, 16> kHexDigits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                             '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
static_assert(kHexDigits.size() == 16);

void appendHexEscape(std::string& out, std::uint8_t byte) {
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xF];
}

bool isControl(std::uint8_t byte) { return byte < kFirstPrintable || byte == kDelete; }

}  // namespace

std::string escapeText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (isControl(byte) || byte >= kFirstTwoByteUtf8) {
            appendHexEscape(out, byte);
        } else {
            out += c;
        }
    }
    return out;
}

std::string escapeFileName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (isControl(byte)) {
            appendHexEscape(out, byte);
        } else {
            out += c;
        }
    }
    return out;
}

// Code points from U+0080 to U+00FF take two bytes in UTF-8: 110000xx 10xxxxxx.
std::string bytesAsCodePoints(std::string_view bytes) {
    constexpr std::uint8_t kLeadBase = 0xC0;
    constexpr std::uint8_t kContinuationBase = 0x80;
    constexpr std::uint8_t kLowSixBits = 0x3F;
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < kFirstTwoByteUtf8) {
            out += c;
        } else {
            out += static_cast<char>(kLeadBase | (byte >> 6));
            out += static_cast<char>(kContinuationBase | (byte & kLowSixBits));
        }
    }
    return out;
}

}  // namespace vantry
