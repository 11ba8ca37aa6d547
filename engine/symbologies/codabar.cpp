#include "engine/symbologies/codabar.h"

#include <optional>

#include "engine/symbologies/codabar_table.h"
#include "engine/symbologies/symbol_order.h"

namespace vantry {

namespace {

// Four bars in seven elements and the inter-character space; start, one
// data character and stop at least.
constexpr std::uint32_t kElementsPerCharacter = kCodabarCharacterElements + 1;
constexpr CharacterRunShape kRunShape{4, kElementsPerCharacter, 3};
// An element is wide at 5/32 of its character's width or more.
constexpr WideFraction kWide{5, 32};

// Flags of character `index` in the given order; the inter-character space is never measured.
std::uint8_t classifyCharacter(const SymbolOrder& order, std::uint32_t index) {
    return classifyCharacter(order, kElementsPerCharacter * index, kCodabarCharacterElements, kWide);
}

struct LetterReading {
    char letter;
    bool forward;
};

// A start/stop letter read either way round; each letter is tried forward,
// then backward, before the next.
std::optional<LetterReading> matchLetter(std::uint8_t pattern) {
    for (std::size_t row = kCodabarFirstLetterRow; row < kCodabarTable.size(); ++row) {
        if (kCodabarTable[row].pattern == pattern) return LetterReading{kCodabarTable[row].character, true};
        if (reversePattern(kCodabarTable[row].pattern, kCodabarCharacterElements) == pattern)
            return LetterReading{kCodabarTable[row].character, false};
    }
    return std::nullopt;
}

// The data character of a pattern, or 0 when none has it (letters included).
std::uint8_t dataCharacterOf(std::uint8_t pattern) {
    for (std::size_t row = 0; row < kCodabarFirstLetterRow; ++row)
        if (kCodabarTable[row].pattern == pattern) return static_cast<std::uint8_t>(kCodabarTable[row].character);
    return 0;
}

}  // namespace

int CodabarDecoder::decode(const ElementList& run, std::uint32_t barCount) {
    data.clear();
    const std::uint32_t characters = charactersOfRun(kRunShape, run.count(), barCount);
    if (characters == 0) return DECODE_BAD_SHAPE;

    int status = readLetters(run, characters);
    if (status == DECODE_OK) status = decodeMiddle(run, characters);
    if (status != DECODE_OK) return status;

    if (options != nullptr && options->showStartStop != 0) {
        formText(false, startLetter, stopLetter);
    } else {
        formText(false);
    }
    return DECODE_OK;
}

// Both end characters are read in list order; whichever way round the first
// one matches decides the direction, and the last must agree.
int CodabarDecoder::readLetters(const ElementList& run, std::uint32_t characters) {
    const SymbolOrder listOrder(run, true);
    const std::optional<LetterReading> first = matchLetter(classifyCharacter(listOrder, 0));
    if (!first) return DECODE_NO_START_STOP;
    const std::optional<LetterReading> last = matchLetter(classifyCharacter(listOrder, characters - 1));
    if (!last) return DECODE_NO_START_STOP;
    if (last->forward != first->forward) return DECODE_BAD_SHAPE;

    forward = first->forward ? 1 : 0;
    startLetter = first->forward ? first->letter : last->letter;
    stopLetter = first->forward ? last->letter : first->letter;
    return DECODE_OK;
}

int CodabarDecoder::decodeMiddle(const ElementList& run, std::uint32_t characters) {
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
