#include "engine/symbologies/codabar.h"

#include <optional>

#include "engine/symbologies/codabar_table.h"
#include "engine/symbologies/symbol_order.h"

namespace vantry {

namespace {

// Four bars in seven elements and the inter-character space; start, one
// data character and stop at least. An element is wide at 5/32 of its
// character's width or more.
constexpr CharacterRunShape kRunShape{4, kCodabarCharacterElements + 1, 3};
constexpr WideFraction kWide{5, 32};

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

}  // namespace

CodabarDecoder::CodabarDecoder() : StartStopDecoder(kRunShape, kWide) {}

int CodabarDecoder::readEnds(std::uint8_t firstPattern, std::uint8_t lastPattern) {
    const std::optional<LetterReading> first = matchLetter(firstPattern);
    if (!first) return DECODE_NO_START_STOP;
    const std::optional<LetterReading> last = matchLetter(lastPattern);
    if (!last) return DECODE_NO_START_STOP;
    if (last->forward != first->forward) return DECODE_BAD_SHAPE;

    forward = first->forward ? 1 : 0;
    startLetter = first->forward ? first->letter : last->letter;
    stopLetter = first->forward ? last->letter : first->letter;
    return DECODE_OK;
}

// Letters included, which stand only at the ends.
std::uint8_t CodabarDecoder::dataCharacterOf(std::uint8_t pattern) const {
    for (std::size_t row = 0; row < kCodabarFirstLetterRow; ++row)
        if (kCodabarTable[row].pattern == pattern) return static_cast<std::uint8_t>(kCodabarTable[row].character);
    return 0;
}

}  // namespace vantry
