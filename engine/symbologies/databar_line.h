// A scan line as the DataBar line searches walk it: in either direction,
// with the colour of each element kept. DataBar symbols need no quiet zone,
// so they are searched for along whole lines in both directions.
#pragma once

#include <cstdint>

#include "engine/types.h"

namespace vantry {

struct LineView {
    const ElementList& line;
    bool reversed = false;

    std::uint32_t count() const { return line.count(); }
    // Position in the line of the view's element i.
    std::uint32_t position(std::uint32_t i) const { return reversed ? line.count() - 1 - i : i; }
    std::uint32_t width(std::uint32_t i) const { return line[position(i)].width; }
    // Element 0 of a line is light, bars stand at odd positions.
    bool light(std::uint32_t i) const { return position(i) % 2 == 0; }

    // The widths of n elements from `from`, stepping forward (or backward
    // from the last of them when backward is set), into out.
    void widths(std::uint32_t from, std::uint32_t n, bool backward, std::uint32_t* out) const {
        for (std::uint32_t k = 0; k < n; ++k) out[k] = width(backward ? from + n - 1 - k : from + k);
    }
    std::uint64_t sum(std::uint32_t from, std::uint32_t n) const {
        std::uint64_t total = 0;
        for (std::uint32_t k = 0; k < n; ++k) total += width(from + k);
        return total;
    }
};

// Whether a character of `modules` modules, `pixels` wide, has the module
// width a finder of finderModules modules, finderPixels wide, gives: print
// and perspective change the module width little across one pair.
constexpr bool sameModule(std::uint64_t pixels, std::uint32_t modules, std::uint64_t finderPixels,
                          std::uint32_t finderModules) {
    // |pixels / modules - finderPixels / finderModules| <= 1/4 of the latter
    constexpr std::uint64_t kToleranceQuarters = 1;
    const std::uint64_t a = 4 * pixels * finderModules;
    const std::uint64_t b = 4 * finderPixels * modules;
    const std::uint64_t slack = kToleranceQuarters * finderPixels * modules;
    return a + slack >= b && a <= b + slack;
}

// Whether a guard element of `pixels` is about one module of a finder
// finderPixels wide over finderModules: ink spread and blur may narrow or
// widen it, but never to a hair or beyond two modules.
constexpr bool guardWidth(std::uint64_t pixels, std::uint64_t finderPixels, std::uint32_t finderModules) {
    // between 0.4 and 2 modules
    return 5 * pixels * finderModules >= 2 * finderPixels && pixels * finderModules <= 2 * finderPixels;
}

// Frames a run (a bar first and last) with light elements wider than all
// of it into line, so that a line search can read it as it reads a line.
void frameRun(const ElementList& run, ElementList& line);

}  // namespace vantry
