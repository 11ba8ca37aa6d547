// Code 39 Full ASCII: two-character shift pairs standing for the ASCII bytes
// that plain Code 39 cannot carry, and the conversion of decoded characters.
#pragma once

#include <array>
#include <cstdint>

#include "engine/containers.h"

namespace vantry {

struct FullAsciiPair {
    char shift;
    char letter;
    std::uint8_t byte;
};

namespace full_ascii_detail {

// A run of consecutive letters after one shift character standing for
// consecutive bytes.
struct PairRange {
    char shift;
    char firstLetter;
    char lastLetter;
    std::uint8_t firstByte;
};

// /M, /N and /P to /Y are deliberately absent: - . and the digits are read as
// themselves. DEL has no pair of its own (see kFullAsciiDelete).
constexpr std::array<PairRange, 12> kPairRanges = {{
    {'%', 'U', 'U', 0},   {'$', 'A', 'Z', 1},  {'%', 'A', 'E', 27}, {'/', 'A', 'L', 33},
    {'/', 'O', 'O', 47},  {'/', 'Z', 'Z', 58}, {'%', 'F', 'J', 59}, {'%', 'V', 'V', 64},
    {'%', 'K', 'O', 91},  {'%', 'W', 'W', 96}, {'+', 'A', 'Z', 97}, {'%', 'P', 'S', 123},
}};

constexpr std::uint32_t kPairCount = 88;

constexpr std::array<FullAsciiPair, kPairCount> expandRanges() {
    std::array<FullAsciiPair, kPairCount> pairs{};
    std::uint32_t row = 0;
    for (const PairRange& range : kPairRanges) {
        for (char letter = range.firstLetter; letter <= range.lastLetter; ++letter) {
            const auto offset = static_cast<std::uint8_t>(letter - range.firstLetter);
            pairs[row++] = {range.shift, letter, static_cast<std::uint8_t>(range.firstByte + offset)};
        }
    }
    return pairs;
}

constexpr std::uint32_t rangeRowCount() {
    std::uint32_t rows = 0;
    for (const PairRange& range : kPairRanges) {
        rows += static_cast<std::uint32_t>(range.lastLetter - range.firstLetter + 1);
    }
    return rows;
}
static_assert(rangeRowCount() == kPairCount);

}  // namespace full_ascii_detail

// Searched in row order.
constexpr std::array<FullAsciiPair, full_ascii_detail::kPairCount> kFullAsciiPairs =
    full_ascii_detail::expandRanges();

namespace full_ascii_detail {

constexpr bool pairsAreUnique() {
    for (std::uint32_t i = 0; i < kFullAsciiPairs.size(); ++i) {
        for (std::uint32_t j = 0; j < i; ++j) {
            if (kFullAsciiPairs[i].shift == kFullAsciiPairs[j].shift &&
                kFullAsciiPairs[i].letter == kFullAsciiPairs[j].letter) {
                return false;
            }
        }
    }
    return true;
}
static_assert(pairsAreUnique());
static_assert(kFullAsciiPairs[0].shift == '%' && kFullAsciiPairs[0].letter == 'U' &&
              kFullAsciiPairs[0].byte == 0);
static_assert(kFullAsciiPairs[13].letter == 'M' && kFullAsciiPairs[13].byte == '\r');
static_assert(kFullAsciiPairs[kPairCount - 1].letter == 'S' &&
              kFullAsciiPairs[kPairCount - 1].byte == '~');

}  // namespace full_ascii_detail

// DEL is the one byte spelt with eight characters rather than a pair; %T, %X,
// %Y and %Z on their own stay as they are.
constexpr char kFullAsciiDelete[] = "%T%X%Y%Z";
constexpr std::uint32_t kFullAsciiDeleteLength = sizeof(kFullAsciiDelete) - 1;
constexpr std::uint8_t kDeleteByte = 127;

// Replaces `out` with the Full ASCII reading of `length` decoded Code 39
// characters. Characters that start no known pair are kept as they are.
void decodeFullAscii(const std::uint8_t* encoded, std::uint32_t length, ByteBuffer& out);

}  // namespace vantry
