// The symbology decoders a scanner owns, and the orders in which they
// are offered lines and runs.
#pragma once

#include <array>
#include <cstdint>

#include "engine/symbologies/codabar.h"
#include "engine/symbologies/code11.h"
#include "engine/symbologies/code128.h"
#include "engine/symbologies/code39.h"
#include "engine/symbologies/code93.h"
#include "engine/symbologies/databar_expanded.h"
#include "engine/symbologies/databar_limited.h"
#include "engine/symbologies/databar_omni.h"
#include "engine/symbologies/ean_upc.h"
#include "engine/symbologies/interleaved2of5.h"
#include "engine/symbologies/upce.h"

namespace vantry {

class DecoderSet {
public:
    DecoderSet();
    DecoderSet(const DecoderSet&) = delete;
    DecoderSet& operator=(const DecoderSet&) = delete;

    // While a LineSearch lives, the line searches of the set share what
    // they measure of `line` (see LineShare).
    class LineSearch {
    public:
        LineSearch(DecoderSet& set, const ElementList& line);
        ~LineSearch();
        LineSearch(const LineSearch&) = delete;
        LineSearch& operator=(const LineSearch&) = delete;

    private:
        LineShare& share_;
    };

    // Hands every decoder the options of the scan that is starting, and
    // has the decoders that gather rows across lines forget earlier ones.
    void setOptions(const DecodeOptions* options);

    // Decoders with a whole-line search, in the order they are asked: a
    // symbol valid as UPC-A is reported as UPC-A even when EAN-13 is enabled.
    // The DataBar family needs no quiet zone, and Code 93's start is too
    // wide for the run search's spread: they are searched along whole lines
    // too, after the others.
    std::array<SymbologyDecoder*, 9> lineSearchers() {
        return {&upca_, &ean13_, &ean8_, &code128_, &upce_, &code93_, &dataBarExpanded_, &dataBar_, &dataBarLimited_};
    }

    // Decoders that only read runs between quiet zones; a run two of them
    // accept is ambiguous and dropped.
    std::array<SymbologyDecoder*, 4> runReaders() {
        return {&code39_, &interleaved2of5_, &codabar_, &code11_};
    }

    // How many rows of stacked symbols lines have kept for others to
    // complete since the options were last set.
    std::uint32_t rowsKept() const { return dataBarExpanded_.rowsKept(); }

private:
    LineShare lineShare_;
    // Constructed in this order, destroyed in reverse.
    Code39Decoder code39_;
    Code128Decoder code128_;
    CodabarDecoder codabar_;
    Code11Decoder code11_;
    Code93Decoder code93_;
    UpcaDecoder upca_;
    UpceDecoder upce_;
    Ean13Decoder ean13_;
    Ean8Decoder ean8_;
    Interleaved2of5Decoder interleaved2of5_;
    DataBarExpandedDecoder dataBarExpanded_;
    DataBarDecoder dataBar_;
    DataBarLimitedDecoder dataBarLimited_;
};

}  // namespace vantry
