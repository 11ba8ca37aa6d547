// Reading one line of the thorough engine: its elements are offered to the
// same decoders the sweep uses, with quiet zones measured in narrow elements
// (not samples, since widths here are in fixed point) and with the rules that
// keep short, weakly checked symbologies from being read inside others.
#pragma once

#include <cstdint>

#include "engine/decoder_set.h"
#include "engine/dispatch.h"
#include "engine/types.h"

namespace vantry {

class LineReader {
public:
    LineReader() : dispatcher_(decoders_) {}

    void setOptions(const DecodeOptions& options);

    // Reads one symbol among elements. openStart (openEnd) tells that the
    // line begins (ends) at the image border, where a quiet zone may be cut
    // off. first and last receive the positions of the symbol's first and
    // last bar.
    bool read(const ElementList& elements, bool openStart, bool openEnd, BarcodeResult& result,
              std::int32_t& first, std::int32_t& last);

    // How far the last EAN/UPC reading's elements strayed from whole
    // modules (0 for the other symbologies).
    double misfit() const { return misfit_; }

    // How many rows of stacked symbols lines have kept for other lines to
    // complete during this decode.
    std::uint32_t rowsKept() const { return decoders_.rowsKept(); }

private:
    bool searchLine(const ElementList& elements, bool openStart, bool openEnd, BarcodeResult& result,
                    std::int32_t& first, std::int32_t& last);
    bool searchRuns(const ElementList& elements, bool openStart, bool openEnd, BarcodeResult& result,
                    std::int32_t& first, std::int32_t& last);

    DecoderSet decoders_;
    Dispatcher dispatcher_;
    const DecodeOptions* options_ = nullptr;
    double misfit_ = 0.0;
};

// The narrowest of up to count elements from position from, stepping by
// step (+1 or -1); 0 when there are none.
std::uint32_t narrowestNear(const ElementList& elements, std::int32_t from, std::int32_t step, std::int32_t count);

}  // namespace vantry
