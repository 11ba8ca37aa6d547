// Finding a symbol among a line's elements: the whole-line search of the
// decoders that have one, then candidate runs framed by quiet zones.
#pragma once

#include <cstdint>

#include "engine/decoder_set.h"
#include "engine/elements.h"
#include "engine/line_samples.h"
#include "engine/types.h"

namespace vantry {

// Lines with fewer elements are not worth a whole-line search.
constexpr std::uint32_t kMinLocateElements = 14;
// No line with fewer elements yields a symbol: the whole-line search needs
// kMinLocateElements, and a run needs more (see dispatch.cpp).
constexpr std::uint32_t kMinReadableElements = kMinLocateElements;
// Runs with fewer bars are not offered: no symbol read from runs is shorter.
constexpr std::uint32_t kMinRunBars = 8;
// Inside a run no element reaches this multiple of its narrowest one: the
// widest element of any symbology is well within it, a margin or a stretch
// of other print is not.
constexpr float kMaxElementSpread = 6.5f;

// The light elements on both sides of a run, in the run's units; kOpenQuietZone
// for a side cut off by the image border, where the quiet zone is taken as wide.
struct QuietZones {
    std::uint32_t before = 0;
    std::uint32_t after = 0;
};
constexpr std::uint32_t kOpenQuietZone = UINT32_MAX;

// Symbologies whose symbols carry no check that every reading must pass: a
// part of a longer symbol, or other print, can decode as one of them.
bool weaklyChecked(std::uint32_t symbology, const DecodeOptions& options);

// Symbologies with stacked forms, whose rows are read by different lines:
// a symbol is reported again from any of its rows, far from where it was
// first found, so the same data of the same symbology is that symbol again.
constexpr bool readFromAnyRow(std::uint32_t symbology) {
    return symbology == SYM_DATABAR || symbology == SYM_DATABAR_EXPANDED;
}

class Dispatcher {
public:
    explicit Dispatcher(DecoderSet& decoders) : decoders_(decoders) {}

    // The options of the scan that is starting, for the dispatcher and every decoder.
    void setOptions(const DecodeOptions& options);

    // Extracts the line's elements and decodes one symbol among them; first
    // and last receive the positions of its first and last bar in elements.
    // With a trace, also fills it (see extractElements).
    bool decodeLine(const LineSamples& samples, std::int32_t threshold, BarcodeResult& result,
                    ElementList& elements, std::int32_t& first, std::int32_t& last, EdgeTrace* trace = nullptr);
    // The same for a line whose elements come from a trace's entries
    // (extractElementsFromTrace); samples give only the positions.
    bool decodeTracedLine(const LineSamples& samples, const std::uint32_t* entries, std::uint32_t count,
                          BarcodeResult& result, ElementList& elements, std::int32_t& first, std::int32_t& last);

    // Decodes one symbol among a line's elements (element 0 light): the line
    // searches first, then the runs between quiet zones.
    bool decodeElements(const ElementList& elements, BarcodeResult& result, std::int32_t& first,
                        std::int32_t& last);

    // The whole-line search of the enabled decoders that have one: the first
    // symbol located that accept(decoder, first, last) takes is filled into
    // result. accept holds the caller's quiet-zone rule.
    template <typename Accept>
    bool locateOnLine(const ElementList& elements, BarcodeResult& result, std::int32_t& first, std::int32_t& last,
                      Accept&& accept);

    // Offers one run (bar first, bar last), framed by the given quiet zones, to the decoders.
    bool decodeRun(const ElementList& run, std::uint32_t barCount, QuietZones quiet, BarcodeResult& result);
    // The same for the run of a line's elements from begin to end (both
    // bars), with barCount bars; first and last receive begin and end when
    // it reads. Each engine frames runs by its own quiet-zone rule and
    // offers them here.
    bool offerRun(const ElementList& elements, std::uint32_t begin, std::uint32_t end, std::uint32_t barCount,
                  QuietZones quiet, BarcodeResult& result, std::int32_t& first, std::int32_t& last);

private:
    bool enabled(const SymbologyDecoder& decoder) const;
    bool locateOnLine(const ElementList& elements, BarcodeResult& result, std::int32_t& first,
                      std::int32_t& last);
    bool searchRuns(const ElementList& elements, BarcodeResult& result, std::int32_t& first,
                    std::int32_t& last);

    DecoderSet& decoders_;
    const DecodeOptions* options_ = nullptr;
    ElementList run_;
};

// Copies a successful decoder's output into result.
void fillResult(const SymbologyDecoder& decoder, BarcodeResult& result);

template <typename Accept>
bool Dispatcher::locateOnLine(const ElementList& elements, BarcodeResult& result, std::int32_t& first,
                              std::int32_t& last, Accept&& accept) {
    const DecoderSet::LineSearch search(decoders_, elements);
    for (SymbologyDecoder* decoder : decoders_.lineSearchers()) {
        if (!enabled(*decoder)) continue;
        if (decoder->locate(elements, first, last) != DECODE_OK || !accept(*decoder, first, last)) continue;
        fillResult(*decoder, result);
        return true;
    }
    return false;
}

}  // namespace vantry
