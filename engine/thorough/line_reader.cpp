#include "engine/thorough/line_reader.h"

#include <algorithm>

#include "engine/symbologies/ean_upc_layout.h"
#include "engine/thorough/ean_fit.h"

namespace vantry {
namespace {

// A quiet zone is a light element at least this many times as wide as the
// narrowest of the elements next to it.
constexpr std::uint32_t kQuietZoneNarrows = 5;
// How many neighbouring elements the narrowest is looked for among.
constexpr std::int32_t kNarrowNeighbours = 6;
// Modules between the first and the last bar of the symbols whose quiet
// zones are demanded, and the quiet zone asked for on each side, in modules.
using ean::kEan8Modules;
using ean::kUpceModules;
constexpr std::uint32_t kShortSymbolQuietModules = 5;
// A Codabar symbol has no check, and one of a single data character is no
// more than 23 elements, start and stop letters included: the blurred
// edges of other bars (an EAN/UPC out of focus cut at half level) fall into
// such a run. The thorough engine reads lines the sweep's thresholds gave up
// on, so it takes Codabar from two data characters on, as many elements as
// the shortest Code 11 it takes.
constexpr std::uint32_t kMinCodabarData = 2;

std::uint32_t widthOf(const ElementList& elements, std::int32_t i) {
    return elements[static_cast<std::uint32_t>(i)].width;
}

// True when the light element at position light is wide enough to be a
// quiet zone beside a symbol of the given module width, or is cut off by the
// image border.
bool quietBeside(const ElementList& elements, std::int32_t light, bool open, double module) {
    if (light < 0 || light >= static_cast<std::int32_t>(elements.count())) return open;
    const bool atEnd = light == 0 || light + 1 == static_cast<std::int32_t>(elements.count());
    if (atEnd && open) return true;
    return widthOf(elements, light) >= kShortSymbolQuietModules * module;
}

std::uint32_t symbolWidth(const ElementList& elements, std::int32_t first, std::int32_t last) {
    std::uint32_t sum = 0;
    for (std::int32_t i = first; i <= last; ++i) sum += widthOf(elements, i);
    return sum;
}

}  // namespace

std::uint32_t narrowestNear(const ElementList& elements, std::int32_t from, std::int32_t step, std::int32_t count) {
    std::uint32_t narrowest = 0;
    const auto n = static_cast<std::int32_t>(elements.count());
    for (std::int32_t k = 0, i = from; k < count && i >= 0 && i < n; ++k, i += step) {
        const std::uint32_t w = widthOf(elements, i);
        if (narrowest == 0 || w < narrowest) narrowest = w;
    }
    return narrowest;
}

void LineReader::setOptions(const DecodeOptions& options) {
    options_ = &options;
    dispatcher_.setOptions(options);
}

bool LineReader::read(const ElementList& elements, bool openStart, bool openEnd, BarcodeResult& result,
                      std::int32_t& first, std::int32_t& last) {
    misfit_ = 0.0;
    if (options_->runsOnly == 0 && elements.count() >= kMinLocateElements &&
        searchLine(elements, openStart, openEnd, result, first, last)) {
        return true;
    }
    return searchRuns(elements, openStart, openEnd, result, first, last) &&
           (result.symbology != SYM_CODABAR || result.data.length() >= kMinCodabarData);
}

// The whole-line search of the EAN/UPC and Code 128 decoders. EAN-8 and
// UPC-E are short and their checks weak: the left half of an EAN-13 has the
// shape of a UPC-E, so those two are taken only with quiet zones on both sides.
bool LineReader::searchLine(const ElementList& elements, bool openStart, bool openEnd, BarcodeResult& result,
                            std::int32_t& first, std::int32_t& last) {
    const auto quietBesideShortSymbols = [&](const SymbologyDecoder& decoder, std::int32_t s, std::int32_t e) {
        const std::uint32_t symbology = decoder.symbology();
        if (symbology != SYM_EAN8 && symbology != SYM_UPCE) return true;
        const std::uint32_t modules = symbology == SYM_EAN8 ? kEan8Modules : kUpceModules;
        const double module = static_cast<double>(symbolWidth(elements, s, e)) / modules;
        return quietBeside(elements, s - 1, openStart, module) && quietBeside(elements, e + 1, openEnd, module);
    };
    if (!dispatcher_.locateOnLine(elements, result, first, last, quietBesideShortSymbols)) return false;
    misfit_ = std::max(0.0, eanModuleMisfit(elements, first, last, result.symbology, result.forward != 0));
    return true;
}

// Runs framed by quiet zones, measured against the narrow elements beside
// them: a light element opens a run when it is several times as wide as the
// narrowest of the elements after it, and closes one likewise.
bool LineReader::searchRuns(const ElementList& elements, bool openStart, bool openEnd, BarcodeResult& result,
                            std::int32_t& first, std::int32_t& last) {
    const auto n = static_cast<std::int32_t>(elements.count());
    const auto opens = [&](std::int32_t i) {
        if (i == 0 && openStart) return true;
        const std::uint32_t narrow = narrowestNear(elements, i + 1, 1, kNarrowNeighbours);
        return narrow > 0 && widthOf(elements, i) >= kQuietZoneNarrows * narrow;
    };
    const auto closes = [&](std::int32_t i) {
        if (i == n - 1 && openEnd) return true;
        const std::uint32_t narrow = narrowestNear(elements, i - 1, -1, kNarrowNeighbours);
        return narrow > 0 && widthOf(elements, i) >= kQuietZoneNarrows * narrow;
    };
    for (std::int32_t open = 0; open + 2 < n; open += 2) {
        if (!opens(open)) continue;
        std::uint32_t narrowest = 0;
        std::uint32_t bars = 0;
        for (std::int32_t i = open + 1; i <= n; ++i) {
            const bool light = i % 2 == 0;
            // A line that ends on a bar at the image border closes there,
            // as if a cut-off quiet zone followed.
            const bool closedByBorder = i == n && light && openEnd;
            if (i == n && !closedByBorder) break;
            if (closedByBorder || (light && i > open + 1 && closes(i))) {
                if (bars < kMinRunBars) break;
                // The image border counts as a quiet zone however close the symbol comes to it.
                const QuietZones quiet{open == 0 && openStart ? kOpenQuietZone : widthOf(elements, open),
                                       closedByBorder || (i == n - 1 && openEnd) ? kOpenQuietZone
                                                                                 : widthOf(elements, i)};
                if (dispatcher_.offerRun(elements, static_cast<std::uint32_t>(open + 1),
                                         static_cast<std::uint32_t>(i - 1), bars, quiet, result, first, last)) {
                    return true;
                }
                break;
            }
            const std::uint32_t w = widthOf(elements, i);
            if (w == 0) break;
            if (narrowest == 0 || w < narrowest) narrowest = w;
            if (static_cast<float>(w) >= kMaxElementSpread * static_cast<float>(narrowest)) break;
            if (!light) ++bars;
        }
    }
    return false;
}

}  // namespace vantry
