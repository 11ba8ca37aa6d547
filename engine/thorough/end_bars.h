// The bars that may be a symbol's first or last when blur has merged its
// narrow elements: a bar after (before) a light element much wider than the
// elements beside it. The grid readers fit their grids between such pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantry {

// Modules narrower than this many samples are not resolved by the sampling.
constexpr double kMinModuleSamples = 1.2;
// No element of a symbol, merged by blur with its neighbours, spans more
// modules than this (an end pattern and the bars of a character or two
// beside it); the gaps between words of print do.
constexpr double kMaxElementModules = 12.0;
// Blur merges narrow elements, so a symbol shows at most its own number of
// elements (a few more where noise splits one) and at least this fraction.
constexpr std::uint32_t kExtraElements = 4;
constexpr std::uint32_t kMergedElementsDivisor = 3;

// A symbol's end bar follows (precedes) a light element at least this many
// times wider than the median of the next five elements: blur merges the
// end pattern with the character beside it into one wide bar.
constexpr double kEndContrast = 2.0;

// Quiet zones of at least this many modules, unless cut by the image border.
constexpr double kMinQuietModules = 5.0;

// From the edges of a line (starts[i] is where element i begins, element 0
// light): the bars after a light element `contrast` times wider than the
// elements beside it into firstBars, those before one into lastBars, by
// element index. Where the line is cut by the image
// border (openStart, openEnd), its first (last) bar is a candidate too,
// whatever light lies before (after) it: a symbol cropped tight.
void findEndBars(const std::vector<double>& starts, bool openStart, bool openEnd, std::vector<std::size_t>& firstBars,
                 std::vector<std::size_t>& lastBars, double contrast = kEndContrast);

// Whether a symbol of `modules` modules and `elements` elements (bars and
// spaces from its first bar to its last) may lie from bar first to bar last:
// modules wide enough for the sampling, a quiet zone on each side unless the
// line is cut there by the image border (openStart, openEnd), and element
// counts and widths that blur and noise could make of it (none wider than
// widestModules). moduleWidth receives the span's width per module.
bool plausibleSpan(const std::vector<double>& starts, std::size_t first, std::size_t last, std::uint32_t modules,
                   std::uint32_t elements, bool openStart, bool openEnd, double& moduleWidth,
                   double widestModules = kMaxElementModules);

// plausibleSpan for a symbol under heavy blur (a deviation past a module),
// where whole digits merge into one bar or one space: fewer elements, and
// wider ones, than plausibleSpan allows.
bool plausibleBlurredSpan(const std::vector<double>& starts, std::size_t first, std::size_t last,
                          std::uint32_t modules, std::uint32_t elements, bool openStart, bool openEnd,
                          double& moduleWidth);

}  // namespace vantry
