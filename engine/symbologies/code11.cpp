#include "engine/symbologies/code11.h"

#include <optional>

#include "engine/symbologies/code11_table.h"
#include "engine/symbologies/symbol_order.h"

namespace vantry {

namespace {

// Three bars in five elements and the inter-character space; start, one
// data character and stop at least. An element is wide at 10/43 of its
// character's width or more.
constexpr CharacterRunShape kRunShape{3, kCode11CharacterElements + 1, 3};
constexpr WideFraction kWide{10, 43};

// Whether the pattern is the start/stop character read forward (true) or
// backward (false); nothing when it is neither.
std::optional<bool> startStopDirection(std::uint8_t pattern) {
    if (pattern == kCode11StartStopPattern) return true;
    if (pattern == reversePattern(kCode11StartStopPattern, kCode11CharacterElements)) return false;
    return std::nullopt;
}

}  // namespace

Code11Decoder::Code11Decoder() : StartStopDecoder(kRunShape, kWide) {}

char Code11Decoder::startCharacter() const { return kCode11StartStopCharacter; }
char Code11Decoder::stopCharacter() const { return kCode11StartStopCharacter; }

int Code11Decoder::readEnds(std::uint8_t firstPattern, std::uint8_t lastPattern) {
    const std::optional<bool> first = startStopDirection(firstPattern);
    if (!first) return DECODE_NO_START_STOP;
    const std::optional<bool> last = startStopDirection(lastPattern);
    if (!last) return DECODE_NO_START_STOP;
    if (*last != *first) return DECODE_BAD_SHAPE;
    forward = *first ? 1 : 0;
    return DECODE_OK;
}

std::uint8_t Code11Decoder::dataCharacterOf(std::uint8_t pattern) const {
    for (const Code11Row& row : kCode11DataTable)
        if (row.pattern == pattern) return static_cast<std::uint8_t>(row.character);
    return 0;
}

}  // namespace vantry
