#include "engine/symbologies/databar_character.h"

#include <cmath>

namespace vantry {

bool measureCharacter(const std::uint32_t* pixels, std::uint32_t count, std::uint32_t modules, NarrowIn narrow,
                      DataBarWidths& widths) {
    if (count < 4 || count > kDataBarMaxElements || count % 2 != 0) return false;
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < count; ++i) total += pixels[i];
    if (total == 0) return false;
    const double perModule = static_cast<double>(total) / modules;

    // Widths with the first element taken as zero modules: odd elements
    // (even positions) are then short by the same shift the even ones carry
    // in excess. Every pair, the last included, must round to the sum it has.
    std::array<std::int32_t, kDataBarMaxElements> shifted{};
    for (std::uint32_t i = 0; i + 1 < count; ++i) {
        const double pair = static_cast<double>(pixels[i] + pixels[i + 1]) / perModule;
        shifted[i + 1] = static_cast<std::int32_t>(std::lround(pair)) - shifted[i];
    }
    std::int32_t sum = 0;
    for (std::uint32_t i = 0; i < count; ++i) sum += shifted[i];
    // The first element (shift s) adds s to every odd element and takes it
    // from every even one; with as many of each the total stays, so it must
    // already be right.
    if (sum != static_cast<std::int32_t>(modules)) return false;

    std::int32_t minOdd = INT32_MAX;
    std::int32_t minEven = INT32_MAX;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t& least = i % 2 == 0 ? minOdd : minEven;
        if (shifted[i] < least) least = shifted[i];
    }
    const std::int32_t shift = narrow == NarrowIn::Odd ? 1 - minOdd : minEven - 1;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t w = i % 2 == 0 ? shifted[i] + shift : shifted[i] - shift;
        if (w < 1 || w > static_cast<std::int32_t>(modules)) return false;
        widths[i] = static_cast<std::uint8_t>(w);
    }
    return true;
}

std::uint32_t patternValue(const std::uint8_t* widths, std::uint32_t count, std::uint32_t maxWidth, bool noNarrow) {
    std::uint32_t remaining = 0;
    for (std::uint32_t i = 0; i < count; ++i) remaining += widths[i];
    std::uint32_t value = 0;
    bool narrowSeen = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Every pattern that agrees so far and has a narrower element here comes first.
        for (std::uint32_t w = 1; w < widths[i]; ++w) {
            value += patternCount(remaining - w, count - i - 1, maxWidth, noNarrow && !narrowSeen && w != 1);
        }
        narrowSeen = narrowSeen || widths[i] == 1;
        remaining -= widths[i];
    }
    return value;
}

std::uint8_t gtinCheckDigit(const std::uint8_t* digits13) {
    constexpr std::uint32_t kDigits = 13;
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < kDigits; ++i) {
        const std::uint32_t digit = static_cast<std::uint32_t>(digits13[i] - '0');
        // The rightmost data digit weighs 3.
        sum += (kDigits - 1 - i) % 2 == 0 ? 3 * digit : digit;
    }
    return static_cast<std::uint8_t>('0' + (10 - sum % 10) % 10);
}

}  // namespace vantry
