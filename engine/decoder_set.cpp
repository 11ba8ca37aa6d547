#include "engine/decoder_set.h"

namespace vantry {

DecoderSet::DecoderSet() {
    for (UpcaDecoder* decoder : std::array<UpcaDecoder*, 4>{&upca_, &ean13_, &ean8_, &upce_}) {
        decoder->shareLines(&lineShare_);
    }
    code128_.shareLines(&lineShare_);
    dataBarExpanded_.shareLines(&lineShare_);
    dataBar_.shareLines(&lineShare_);
    dataBarLimited_.shareLines(&lineShare_);
}

DecoderSet::LineSearch::LineSearch(DecoderSet& set, const ElementList& line) : share_(set.lineShare_) {
    share_.startLine(&line);
}

DecoderSet::LineSearch::~LineSearch() { share_.startLine(nullptr); }

void DecoderSet::setOptions(const DecodeOptions* options) {
    for (SymbologyDecoder* decoder : lineSearchers()) decoder->options = options;
    for (SymbologyDecoder* decoder : runReaders()) decoder->options = options;
    dataBarExpanded_.forgetRows();
    dataBar_.forgetRows();
}

}  // namespace vantry
