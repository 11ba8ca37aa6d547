#include "engine/symbologies/code11.h"

#include <optional>

#include "engine/symbologies/code11_table.h"
#include "engine/symbologies/symbol_order.h"

namespace vantry {

namespace {

// Three bars in five elements and the inter-character space; start, one
// data character and stop at least.
constexpr std::uint32_t kElementsPerCharacter = kCode11CharacterElements + 1;
constexpr CharacterRunShape kRunShape{3, kElementsPerCharacter, 3};
// An element is wide at 10/43 of its character's width or more.
constexpr WideFraction kWide{10, 43};

// Flags of character `index` in the given order; the inter-character space is never measured.
std::uint8_t classifyCharacter(const SymbolOrder& order, std::uint32_t index) {
    return classifyCharacter(order, kElementsPerCharacter * index, kCode11CharacterElements, kWide);
}

// Whether the pattern is the start/stop character read forward (true) or
// backward (false); nothing when it is neither.
std::optional<bool> startStopDirection(std::uint8_t pattern) {
    if (pattern == kCode11StartStopPattern) return true;
    if (pattern == reversePattern(kCode11StartStopPattern, kCode11CharacterElements)) return false;
    return std::nullopt;
}

// The data character of a pattern, or 0 when no data row has it.
std::uint8_t dataCharacterOf(std::uint8_t pattern) {
    for (const Code11Row& row : kCode11DataTable)
        if (row.pattern == pattern) return static_cast<std::uint8_t>(row.character);
    return 0;
}

}  // namespace

int Code11Decoder::decode(const ElementList& run, std::uint32_t barCount) {
    data.clear();
    const std::uint32_t characters = charactersOfRun(kRunShape, run.count(), barCount);
    if (characters == 0) return DECODE_BAD_SHAPE;

    int status = readStartStop(run, characters);
    if (status == DECODE_OK) status = decodeMiddle(run, characters);
    if (status != DECODE_OK) return status;

    if (options != nullptr && options->showStartStop != 0) {
        formText(false, kCode11StartStopCharacter, kCode11StartStopCharacter);
    } else {
        formText(false);
    }
    return DECODE_OK;
}

// Both end characters are read in list order; whichever way round the first
// one matches decides the direction, and the last must agree.
int Code11Decoder::readStartStop(const ElementList& run, std::uint32_t characters) {
    const SymbolOrder listOrder(run, true);
    const std::optional<bool> first = startStopDirection(classifyCharacter(listOrder, 0));
    if (!first) return DECODE_NO_START_STOP;
    const std::optional<bool> last = startStopDirection(classifyCharacter(listOrder, characters - 1));
    if (!last) return DECODE_NO_START_STOP;
    if (*last != *first) return DECODE_BAD_SHAPE;
    forward = *first ? 1 : 0;
    return DECODE_OK;
}

int Code11Decoder::decodeMiddle(const ElementList& run, std::uint32_t characters) {
    const SymbolOrder order(run, forward != 0);
    data.reserve(characters - 2);
    for (std::uint32_t index = 1; index + 1 < characters; ++index) {
        const std::uint8_t character = dataCharacterOf(classifyCharacter(order, index));
        if (character == 0) return DECODE_BAD_CHARACTER;
        data.pushUnchecked(character);
    }
    return DECODE_OK;
}

}  // namespace vantry
