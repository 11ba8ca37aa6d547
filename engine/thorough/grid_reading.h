// What a grid reader hands on: the symbol it read drawn as clean elements in
// whole modules, for the decoders to check as they check any other line.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/types.h"

namespace vantry {

struct GridReading {
    ElementList elements;  // the symbol drawn in whole modules, quiet zones on both sides
    double start = 0.0;    // the symbol's first and last edge, in samples of the profile
    double end = 0.0;
    double misfit = 0.0;   // 1 - the worst character's correlation with its pattern
};

// Draws modules (1 a bar, 0 a space, in the profile's order) as elements
// between two quiet zones.
void drawModules(const std::vector<std::uint8_t>& bars, ElementList& out);

}  // namespace vantry
