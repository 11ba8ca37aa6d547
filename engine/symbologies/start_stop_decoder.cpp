#include "engine/symbologies/start_stop_decoder.h"

namespace vantry {

// Both end characters are read in list order; whichever way round the first
// one matches decides the direction, and the last must agree.
int StartStopDecoder::decode(const ElementList& run, std::uint32_t barCount) {
    data.clear();
    const std::uint32_t characters = charactersOfRun(shape_, run.count(), barCount);
    if (characters == 0) return DECODE_BAD_SHAPE;

    const SymbolOrder listOrder(run, true);
    int status = readEnds(patternAt(listOrder, 0), patternAt(listOrder, characters - 1));
    if (status == DECODE_OK) status = decodeMiddle(run, characters);
    if (status != DECODE_OK) return status;

    if (options != nullptr && options->showStartStop != 0) {
        formText(false, startCharacter(), stopCharacter());
    } else {
        formText(false);
    }
    return DECODE_OK;
}

std::uint8_t StartStopDecoder::patternAt(const SymbolOrder& order, std::uint32_t index) const {
    return classifyCharacter(order, shape_.stride * index, shape_.stride - 1, wide_);
}

int StartStopDecoder::decodeMiddle(const ElementList& run, std::uint32_t characters) {
    const SymbolOrder order(run, forward != 0);
    data.reserve(characters - 2);
    for (std::uint32_t index = 1; index + 1 < characters; ++index) {
        const std::uint8_t character = dataCharacterOf(patternAt(order, index));
        if (character == 0) return DECODE_BAD_CHARACTER;
        data.pushUnchecked(character);
    }
    return DECODE_OK;
}

}  // namespace vantry
