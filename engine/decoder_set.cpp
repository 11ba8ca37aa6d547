#include "engine/decoder_set.h"

namespace vantry {

void DecoderSet::setOptions(const DecodeOptions* options) {
    for (SymbologyDecoder* decoder : lineSearchers()) decoder->options = options;
    for (SymbologyDecoder* decoder : runReaders()) decoder->options = options;
}

}  // namespace vantry
