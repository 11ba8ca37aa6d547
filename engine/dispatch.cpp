#include "engine/dispatch.h"

#include "engine/elements.h"

namespace vantry {
namespace {

// A quiet zone is a light element at least this many samples wide.
constexpr std::uint32_t kMinQuietZone = 10;
// Runs with fewer bars are not offered: no symbol read from runs is shorter.
constexpr std::uint32_t kMinRunBars = 8;
// A run offered stands between two quiet zones and holds kMinRunBars bars
// with the spaces between them.
static_assert(1 + (2 * kMinRunBars - 1) + 1 >= kMinReadableElements);
// Inside a candidate no element reaches this multiple of its narrowest one.
constexpr float kMaxElementSpread = 6.5f;
constexpr float kNoNarrowest = 3.4e38f;

// State of the candidate run being gathered.
struct OpenRun {
    bool open = false;
    std::uint32_t margin = 0;     // position of the leading quiet zone
    std::uint32_t marginWidth = 0;
    std::uint32_t barCount = 0;
    float narrowest = kNoNarrowest;
    float widest = 0.0f;

    void start(std::uint32_t position, std::uint32_t width) {
        open = true;
        margin = position;
        marginWidth = width;
        barCount = 0;
        narrowest = kNoNarrowest;
        widest = 0.0f;
    }

    // Records the element's width and tells whether it fits inside the run:
    // at most half the leading quiet zone and well within the narrowest's range.
    bool admits(std::uint32_t width) {
        const auto w = static_cast<float>(width);
        if (w < narrowest) narrowest = w;
        if (w > widest) widest = w;
        return 2 * width <= marginWidth && w < kMaxElementSpread * narrowest;
    }
};

// The first light element from i on at least a quiet zone wide; the count
// when there is none. Light elements stand at even positions.
std::uint32_t nextQuietZone(const ElementList& elements, std::uint32_t i) {
    i += i % 2;
    while (i < elements.count() && elements[i].width < kMinQuietZone) i += 2;
    return i;
}

}  // namespace

// Code 11 symbols of fewer characters between start and stop (check
// characters included) fit into the edges of almost any print.
constexpr std::uint32_t kMinCode11Characters = 3;

// Symbologies without a mandatory check are reported only from a length on:
// a line that crosses other print, or leaves a longer symbol through its
// bars' top or bottom edge, can cross what decodes as a short symbol.
bool longEnough(const SymbologyDecoder& decoder, const DecodeOptions& options) {
    switch (decoder.symbology()) {
        case SYM_I2OF5: return decoder.data.length() >= minItfDigitsOf(options);
        case SYM_CODE11: return decoder.data.length() >= kMinCode11Characters;
        default: return true;
    }
}

void fillResult(const SymbologyDecoder& decoder, BarcodeResult& result) {
    result.symbology = decoder.symbology();
    result.data.assign(decoder.data);
    result.text.assign(decoder.text);
    result.forward = decoder.forward;
    const auto* code128 = dynamic_cast<const Code128Decoder*>(&decoder);
    result.gs1 = code128 != nullptr ? code128->gs1Mark() : GS1_NONE;
}

void Dispatcher::setOptions(const DecodeOptions& options) {
    options_ = &options;
    decoders_.setOptions(&options);
}

bool Dispatcher::enabled(const SymbologyDecoder& decoder) const {
    return (options_->symbologyMask & decoder.symbology()) != 0;
}

bool Dispatcher::decodeLine(const SampleList& samples, std::int32_t threshold, BarcodeResult& result,
                            ElementList& elements, std::int32_t& first, std::int32_t& last) {
    return extractElements(samples, threshold, elements) && decodeElements(elements, result, first, last);
}

bool Dispatcher::decodeLine(const LineSamples& samples, std::int32_t threshold, BarcodeResult& result,
                            ElementList& elements, std::int32_t& first, std::int32_t& last, EdgeTrace* trace) {
    return extractElements(samples, threshold, elements, trace) && decodeElements(elements, result, first, last);
}

bool Dispatcher::decodeTracedLine(const LineSamples& samples, const std::uint32_t* entries, std::uint32_t count,
                                  BarcodeResult& result, ElementList& elements, std::int32_t& first,
                                  std::int32_t& last) {
    return extractElementsFromTrace(samples, entries, count, elements) &&
           decodeElements(elements, result, first, last);
}

bool Dispatcher::decodeElements(const ElementList& elements, BarcodeResult& result, std::int32_t& first,
                                std::int32_t& last) {
    if (options_->runsOnly == 0 && elements.count() >= kMinLocateElements &&
        locateOnLine(elements, result, first, last)) {
        return true;
    }
    return searchRuns(elements, result, first, last);
}

bool Dispatcher::locateOnLine(const ElementList& elements, BarcodeResult& result, std::int32_t& first,
                              std::int32_t& last) {
    const DecoderSet::LineSearch search(decoders_, elements);
    for (SymbologyDecoder* decoder : decoders_.lineSearchers()) {
        if (!enabled(*decoder)) continue;
        if (decoder->locate(elements, first, last) == DECODE_OK) {
            fillResult(*decoder, result);
            return true;
        }
    }
    return false;
}

bool Dispatcher::searchRuns(const ElementList& elements, BarcodeResult& result, std::int32_t& first,
                            std::int32_t& last) {
    OpenRun run;
    for (std::uint32_t i = 0; i < elements.count(); ++i) {
        // Without an open run only a quiet zone matters: bars and narrower
        // spaces are passed over here as the steps below would pass them.
        if (!run.open) {
            i = nextQuietZone(elements, i);
            if (i >= elements.count()) break;
        }
        const std::uint32_t width = elements[i].width;
        const bool light = i % 2 == 0;
        if (!light) {
            if (!run.open) continue;
            if (run.admits(width)) ++run.barCount;
            else run.open = false;
            continue;
        }
        if (run.open && run.admits(width)) continue;
        if (width < kMinQuietZone) continue;
        // A quiet zone: it closes the open candidate and opens the next one.
        if (run.open && run.barCount >= kMinRunBars) {
            const std::uint32_t begin = run.margin + 1;
            run_.assignFrom(&elements[begin], i - begin);
            if (decodeRun(run_, run.barCount, result)) {
                first = static_cast<std::int32_t>(begin);
                last = static_cast<std::int32_t>(i - 1);
                return true;
            }
        }
        run.start(i, width);
    }
    return false;
}

bool Dispatcher::decodeRun(const ElementList& run, std::uint32_t barCount, BarcodeResult& result) {
    if (options_->runsOnly != 0) {
        for (SymbologyDecoder* decoder : decoders_.lineSearchers()) {
            if (enabled(*decoder) && decoder->decode(run, barCount) == DECODE_OK && longEnough(*decoder, *options_)) {
                fillResult(*decoder, result);
                return true;
            }
        }
    }
    const SymbologyDecoder* winner = nullptr;
    for (SymbologyDecoder* decoder : decoders_.runReaders()) {
        if (!enabled(*decoder) || decoder->decode(run, barCount) != DECODE_OK) continue;
        if (winner != nullptr) return false;  // two symbologies read the same bars: trust neither
        winner = decoder;
    }
    // A reading too short to report still makes the bars ambiguous above.
    if (winner == nullptr || !longEnough(*winner, *options_)) return false;
    fillResult(*winner, result);
    return true;
}

}  // namespace vantry
