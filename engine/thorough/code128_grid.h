// Reading Code 128 symbols whose narrow elements are too small or too
// blurred to be cut out one by one, as the module grid reads EAN/UPC.
//
// A symbol is a start character, data characters and a check character of
// eleven modules each, and a stop of thirteen. Between its end bars (a bar
// after a wide light element, a bar before one) a grid is fitted for each
// character count the line's edges allow, by the modules any symbol shows:
// the start pattern's modules the three starts share, the whole stop, and
// every character's first module (a bar) and last (a space). Then every
// character's eleven modules are compared with each character's pattern as
// blur would show them. The characters found are drawn as clean elements,
// for the Code 128 decoder to check (modulo 103) and read as any other line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/thorough/blur_model.h"
#include "engine/thorough/grid_fit.h"
#include "engine/thorough/grid_reading.h"

namespace vantry {

class Code128Grid {
public:
    Code128Grid();

    // Reads one Code 128 symbol from profile, whose edges (as AdaptiveEdges
    // gives them: starts[i] is where element i begins, element 0 light) mark
    // the candidates for its ends. With inverted set the symbol is light on
    // dark. openStart (openEnd) tells that the profile begins (ends) at the
    // image border.
    bool read(const std::vector<float>& profile, const std::vector<double>& starts, bool inverted, bool openStart,
              bool openEnd, GridReading& reading);

    // What the modules about one of a symbol's edges show whatever its
    // characters: their centres from the edge, in modules, and their light
    // under the fitting blur.
    using EndPattern = ModulePattern;
    // The module width and the edge at which an end pattern fits a profile
    // best, and how well.
    struct EndFit {
        double fit = 0.0;
        double module = 0.0;
        double edge = 0.0;
    };

private:
    EndFit fitEnd(const EndPattern& pattern, double edge, double barWidth);
    bool readPair(const std::vector<double>& starts, std::size_t first, std::size_t last, bool reversed,
                  const EndFit& atFirst, const EndFit& atLast, bool openStart, bool openEnd, GridReading& reading);
    bool readBetween(std::uint32_t characters, bool reversed, double start, double end, GridReading& reading);
    void markKnownModules(std::uint32_t characters);
    void listKnownModules(std::uint32_t characters, bool reversed);
    bool readCharacters(std::uint32_t characters, bool reversed, const BlurWeights& kernel,
                        std::vector<std::uint8_t>& bars, double& worst);

    GridFit fit_;
    PatternWeights weights_{};
    // The start's end and the stop's, as the profile meets them forwards
    // and backwards: at the first edge, the start or the stop's final bar;
    // at the last edge, the stop's final bar or the start.
    EndPattern startAtFirst_;
    EndPattern stopAtLast_;
    EndPattern stopAtFirst_;
    EndPattern startAtLast_;
    std::vector<std::array<EndFit, 2>> firstFits_;  // per first bar, for a symbol forwards and backwards
    std::vector<std::array<EndFit, 2>> lastFits_;
    std::vector<double> ordered_;   // the sampled modules in the symbol's order
    std::vector<double> lightOf_;   // the light of each module as read so far
    std::uint32_t listedCharacters_ = 0;  // what the known modules were listed for
    bool listedReversed_ = false;
    std::vector<std::size_t> firstBars_;  // the bars that may be a symbol's first, and its last
    std::vector<std::size_t> lastBars_;
    std::vector<std::uint8_t> bars_;
    std::vector<std::uint8_t> triedBars_;
};

}  // namespace vantry
