#include "engine/dispatch.h"

#include "engine/elements.h"

namespace vantry {
namespace {

// A quiet zone is a light element at least this many samples wide.
constexpr std::uint32_t kMinQuietZone = 10;
// A run offered stands between two quiet zones and holds kMinRunBars bars
// with the spaces between them.
static_assert(1 + (2 * kMinRunBars - 1) + 1 >= kMinReadableElements);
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

// Interleaved 2 of 5 asks for quiet zones of ten narrow widths: inside its
// data "wide bar, narrow space, narrow bar" looks like its stop, so a line
// can find a shorter symbol wherever a wide space, three narrow widths at
// most, stands for a quiet zone.
constexpr std::uint32_t kItfQuietZoneNarrows = 10;

bool weaklyChecked(std::uint32_t symbology, const DecodeOptions& options) {
    switch (symbology) {
        case SYM_I2OF5:
        case SYM_CODABAR:
        case SYM_CODE11: return true;
        case SYM_CODE39: return options.verifyCheckDigit == 0;
        default: return false;
    }
}

// Interleaved 2 of 5 is built of pairs of digits, four wide and six narrow
// elements each, between a start of four narrow elements and a stop of a
// wide bar and two narrow elements; a wide element is two to three narrow
// widths.
constexpr std::uint32_t kItfPairElements = 10;
constexpr std::uint32_t kItfPairWides = 4;
constexpr std::uint32_t kItfGuardElements = 7;
constexpr std::uint32_t kItfGuardWides = 1;
constexpr std::uint32_t kItfWidestRatio = 3;

// The run's narrow width is taken as its width over its modules at the
// widest ratio: never more than the true narrow width, so a symbol printed
// with its quiet zones passes however blur moved its edges, while a wide
// space (three narrow widths at most) stays far below ten of it.
bool itfQuietEnough(const ElementList& run, QuietZones quiet) {
    const std::uint32_t n = run.count();
    if (n < kItfGuardElements || (n - kItfGuardElements) % kItfPairElements != 0) return false;
    const std::uint32_t pairs = (n - kItfGuardElements) / kItfPairElements;
    const std::uint64_t wides = std::uint64_t{kItfPairWides} * pairs + kItfGuardWides;
    const std::uint64_t narrowModules = (n - wides) + kItfWidestRatio * wides;
    std::uint64_t width = 0;
    for (std::uint32_t i = 0; i < n; ++i) width += run[i].width;
    // quiet >= kItfQuietZoneNarrows * width / narrowModules, in integers.
    const auto wide = [&](std::uint32_t quietWidth) {
        return quietWidth == kOpenQuietZone || std::uint64_t{quietWidth} * narrowModules >= kItfQuietZoneNarrows * width;
    };
    return wide(quiet.before) && wide(quiet.after);
}

bool quietEnough(const SymbologyDecoder& decoder, const ElementList& run, QuietZones quiet) {
    return decoder.symbology() != SYM_I2OF5 || itfQuietEnough(run, quiet);
}

void fillResult(const SymbologyDecoder& decoder, BarcodeResult& result) {
    result.symbology = decoder.symbology();
    result.data.assign(decoder.data);
    result.text.assign(decoder.text);
    result.forward = decoder.forward;
    result.gs1 = decoder.gs1Mark();
}

void Dispatcher::setOptions(const DecodeOptions& options) {
    options_ = &options;
    decoders_.setOptions(&options);
}

bool Dispatcher::enabled(const SymbologyDecoder& decoder) const {
    return (options_->symbologyMask & decoder.symbology()) != 0;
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

// The sweep's lines run from border to border and its decoders' line
// searches ask for the quiet zones they need: every symbol located is taken.
bool Dispatcher::locateOnLine(const ElementList& elements, BarcodeResult& result, std::int32_t& first,
                              std::int32_t& last) {
    return locateOnLine(elements, result, first, last,
                        [](const SymbologyDecoder&, std::int32_t, std::int32_t) { return true; });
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
            // Every line runs from border to border: its first and last
            // elements are cut off by the image border, and count as wide.
            const QuietZones quiet{run.margin == 0 ? kOpenQuietZone : run.marginWidth,
                                   i + 1 == elements.count() ? kOpenQuietZone : width};
            if (offerRun(elements, run.margin + 1, i - 1, run.barCount, quiet, result, first, last)) return true;
        }
        run.start(i, width);
    }
    return false;
}

bool Dispatcher::offerRun(const ElementList& elements, std::uint32_t begin, std::uint32_t end,
                          std::uint32_t barCount, QuietZones quiet, BarcodeResult& result, std::int32_t& first,
                          std::int32_t& last) {
    run_.assignFrom(&elements[begin], end + 1 - begin);
    if (!decodeRun(run_, barCount, quiet, result)) return false;
    first = static_cast<std::int32_t>(begin);
    last = static_cast<std::int32_t>(end);
    return true;
}

bool Dispatcher::decodeRun(const ElementList& run, std::uint32_t barCount, QuietZones quiet,
                           BarcodeResult& result) {
    if (options_->runsOnly != 0) {
        for (SymbologyDecoder* decoder : decoders_.lineSearchers()) {
            if (enabled(*decoder) && decoder->decode(run, barCount) == DECODE_OK && longEnough(*decoder, *options_) &&
                quietEnough(*decoder, run, quiet)) {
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
    // A reading too short to report, or without its quiet zones, still makes
    // the bars ambiguous above.
    if (winner == nullptr || !longEnough(*winner, *options_) || !quietEnough(*winner, run, quiet)) return false;
    fillResult(*winner, result);
    return true;
}

}  // namespace vantry
