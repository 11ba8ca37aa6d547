// Whether a line crossed a whole symbol or left it through the ends of its
// bars. A line that enters a symbol through the top or bottom edge of its
// bars has crossed only part of it, and what it crossed can decode as a
// shorter symbol of a symbology without a mandatory check. Such a line's
// first or last bar stops close beside it; a whole symbol's end bars run on
// across the line on both sides.
#pragma once

#include <cstdint>

#include "engine/types.h"

namespace vantry {

// How far, in narrow widths along the bars, the end bars must continue on
// both sides of the line.
constexpr double kEndBarReachNarrows = 1.0;

// The symbol's first and last bar are elements first and last of line; the
// same bars, crossed by a parallel line, are elements first2 .. last2 of
// parallel, which gives the bars' direction. True when both end bars stay
// dark for kEndBarReachNarrows narrow widths along the bars on each side of
// the line, or up to the image border when that is nearer. widths is
// scratch room.
bool endBarsContinue(const GreyImage& image, const ElementList& line, std::int32_t first, std::int32_t last,
                     const ElementList& parallel, std::int32_t first2, std::int32_t last2, PodList<double>& widths);

}  // namespace vantry
