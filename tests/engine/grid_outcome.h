// What a line reads across an exactly computed profile: from its edges
// alone, and through a grid's drawing of the symbol, read by the same
// decoders as any line. Shared by the tests of the grids that draw symbols
// where edges fail.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/thorough/adaptive_edges.h"
#include "engine/thorough/grid_reading.h"
#include "engine/thorough/line_reader.h"

namespace vantry::test {

struct GridOutcome {
    bool edgesRead = false;  // the line read from its edges alone
    bool gridRead = false;   // the grid drew a symbol and it read
    std::uint32_t symbology = 0;
    std::string text;
    std::uint8_t forward = 0;
    double start = 0.0;  // of the grid, in samples
    double end = 0.0;
};

// The profile's edges read as a line (open: it begins and ends at the image
// border), then draw(profile, starts, reading) draws the grid's symbol,
// read as a line without open ends.
template <typename Draw>
GridOutcome readThroughGrid(const std::vector<float>& profile, bool open, const DecodeOptions& options, Draw&& draw) {
    LineReader lineReader;
    lineReader.setOptions(options);
    AdaptiveEdges edges;
    ElementList elements;
    std::vector<double> starts;
    GridOutcome out;
    if (!edges.extract(profile, false, elements, starts)) return out;
    BarcodeResult result;
    std::int32_t first = 0;
    std::int32_t last = 0;
    out.edgesRead = lineReader.read(elements, open, open, result, first, last);
    GridReading reading;
    out.gridRead = draw(profile, starts, reading) &&
                   lineReader.read(reading.elements, false, false, result, first, last);
    if (out.gridRead) {
        out.symbology = result.symbology;
        out.text.assign(reinterpret_cast<const char*>(result.text.bytes()), result.text.length());
        out.forward = result.forward;
        out.start = reading.start;
        out.end = reading.end;
    }
    return out;
}

}  // namespace vantry::test
