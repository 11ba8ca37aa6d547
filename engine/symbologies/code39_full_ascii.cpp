#include "engine/symbologies/code39_full_ascii.h"

namespace vantry {

namespace {

constexpr std::uint32_t kPairLength = 2;

// Digits, capitals, space, - and . mean themselves even where they could be
// the second half of a pair, so they never start one.
bool standsForItself(std::uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '-' || c == '.';
}

bool startsDelete(const std::uint8_t* at, std::uint32_t remaining) {
    if (remaining < kFullAsciiDeleteLength) return false;
    for (std::uint32_t i = 0; i < kFullAsciiDeleteLength; ++i) {
        if (at[i] != static_cast<std::uint8_t>(kFullAsciiDelete[i])) return false;
    }
    return true;
}

// The pair formed by the next two characters, if any; a lone last character
// forms none.
const FullAsciiPair* pairAt(const std::uint8_t* at, std::uint32_t remaining) {
    if (remaining < kPairLength) return nullptr;
    for (const FullAsciiPair& pair : kFullAsciiPairs) {
        if (static_cast<std::uint8_t>(pair.shift) == at[0] &&
            static_cast<std::uint8_t>(pair.letter) == at[1]) {
            return &pair;
        }
    }
    return nullptr;
}

}  // namespace

void decodeFullAscii(const std::uint8_t* encoded, std::uint32_t length, ByteBuffer& out) {
    out.clear();
    out.reserve(length);
    std::uint32_t i = 0;
    while (i < length) {
        const std::uint32_t remaining = length - i;
        if (standsForItself(encoded[i])) {
            out.push(encoded[i]);
            i += 1;
        } else if (startsDelete(encoded + i, remaining)) {
            out.push(kDeleteByte);
            i += kFullAsciiDeleteLength;
        } else if (const FullAsciiPair* pair = pairAt(encoded + i, remaining)) {
            out.push(pair->byte);
            i += kPairLength;
        } else {
            out.push(encoded[i]);
            i += 1;
        }
    }
}

}  // namespace vantry
