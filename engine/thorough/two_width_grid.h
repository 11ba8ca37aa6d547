// Reading two-width symbols (narrow and wide elements: Code 39, Interleaved
// 2 of 5) whose narrow elements blur has washed out, so that their edges
// can no longer be cut one by one.
//
// Between a line's candidate end bars (those with a quiet zone beside them)
// the reader fits the start pattern at the first and the stop pattern at the
// last: the narrow width at each end and the wide/narrow ratio. The symbol
// between is then a grid in narrow units, its character count given by the
// span, its ratio by how well the first characters read. Every character is
// compared, sample by sample, with each character's elements as a Gaussian
// blur would show them next to the characters already read, a little either
// side of where the grid puts it (perspective); the clear best is taken. The
// characters found are drawn as clean elements for the symbology's own
// decoder to check and read as any other line: the reader never decides a
// symbol alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/thorough/grid_reading.h"
#include "engine/thorough/light_steps.h"

namespace vantry {

// A start or stop pattern: its elements (the first a bar) and their wide
// flags. Blur may thin the pattern's outer bar to leastBarUnits narrow units,
// or merge it with the elements beside it into one bar of up to mostBarUnits;
// or wash out its outer narrow bars, so that the outermost bar seen lies up
// to hiddenUnits inside the pattern's outer edge.
struct TwoWidthEnd {
    std::uint16_t pattern = 0;  // the first element in the highest bit
    std::uint32_t elements = 0;
    std::uint32_t wides = 0;
    double leastBarUnits = 0.0;
    double mostBarUnits = 0.0;
    double hiddenUnits = 0.0;

    // The pattern's width in narrow units at a wide/narrow ratio.
    constexpr double units(double ratio) const { return elements + wides * (ratio - 1.0); }
};

// What the reader needs to know of a two-width symbology whose characters
// all have the same width: so many elements (the first a bar), so many of
// them wide, gapUnits narrow units of light between characters (none when
// the characters run on, each ending in a space), and a start and stop
// pattern of their own.
struct TwoWidthCode {
    std::uint32_t elementsPerCharacter = 0;
    std::uint32_t widePerCharacter = 0;
    std::uint32_t gapUnits = 0;
    // Wide flags of each character's elements, the first element in the
    // highest bit; data characters first.
    std::span<const std::uint16_t> patterns;
    std::uint32_t dataCharacters = 0;  // patterns[0, dataCharacters) are data
    TwoWidthEnd start;
    TwoWidthEnd stop;
    std::uint32_t minCharacters = 0;   // start and stop included
    double leastRatio = 0.0;           // wide/narrow ratios printed
    double mostRatio = 0.0;
    double quietUnits = 0.0;           // narrow units of quiet zone, unless cut by the image border

    // A character's width in narrow units, and with its gap.
    constexpr double characterUnits(double ratio) const {
        return elementsPerCharacter + widePerCharacter * (ratio - 1.0);
    }
    constexpr double strideUnits(double ratio) const { return characterUnits(ratio) + gapUnits; }
    // A symbol's width from the start's outer edge to the stop's, for
    // `characters` characters counting the start and stop.
    constexpr double symbolUnits(std::uint32_t characters, double ratio) const {
        return characters * strideUnits(ratio) - gapUnits + (start.units(ratio) - characterUnits(ratio)) +
               (stop.units(ratio) - characterUnits(ratio));
    }
    // How many characters (the start and stop counted) a symbol this many
    // units wide holds: symbolUnits solved for them.
    constexpr double charactersIn(double units, double ratio) const {
        return (units + gapUnits - (start.units(ratio) - characterUnits(ratio)) -
                (stop.units(ratio) - characterUnits(ratio))) /
               strideUnits(ratio);
    }
    // Its elements from the start's first bar to the stop's last.
    constexpr std::uint32_t symbolElements(std::uint32_t characters) const {
        const std::uint32_t gaps = gapUnits > 0 ? characters - 1 : 0;
        return start.elements + (characters - 2) * elementsPerCharacter + stop.elements + gaps;
    }
    // Whether a character ends with a bar (an odd count of elements, which
    // only a gap may follow) or with a space.
    constexpr bool endsWithBar() const { return elementsPerCharacter % 2 == 1; }
};

// Elements alternate across the whole symbol: characters that end with a
// bar have a gap after them, those that end with a space have none, and the
// start ends like a character.
constexpr bool alternatesThroughout(const TwoWidthCode& code) {
    return code.endsWithBar() == (code.gapUnits > 0) && (code.start.elements % 2 == 1) == code.endsWithBar() &&
           code.stop.elements % 2 == 1;
}

class TwoWidthGrid {
public:
    explicit TwoWidthGrid(const TwoWidthCode& code);

    // Reads one symbol from profile (light high for dark bars), whose edges
    // (starts[i] is where element i begins, element 0 light) mark the
    // candidates for its ends. openStart (openEnd): the profile begins
    // (ends) at the image border. The reading's elements are drawn in the
    // profile's order.
    bool read(const std::vector<float>& profile, const std::vector<double>& starts, bool openStart, bool openEnd,
              GridReading& reading);

    // One end's fit: how well, at which narrow width and ratio, and where
    // its outer edge lies (in samples).
    struct EndFit {
        double fit = -2.0;
        double narrow = 0.0;
        double ratio = 0.0;
        double edge = 0.0;
    };

private:
    void tabulate();
    bool readWay(bool reversed, bool openStart, bool openEnd, GridReading& reading);
    EndFit fitEnd(bool atStart, double edge, double barWidth, double widest);
    double endInside() const;
    double endFit(bool atStart, std::size_t ratioIndex, double edge, double narrow, std::size_t every);
    bool readPair(const EndFit& first, const EndFit& last, std::size_t firstBar, std::size_t lastBar, bool openStart,
                  bool openEnd, GridReading& reading);
    bool readCharacters(std::uint32_t characters, double ratio, double sigma, std::uint32_t loosely, double& worst,
                        double& mean);
    double gridFit(std::uint32_t characters, double ratio);
    void refineEnds(double ratio, double units, double firstNarrow, double lastNarrow, double& start, double& stop);
    double windowCorrelation(double before, std::span<const LightStep> steps, double sigma, double from, double to);
    void takeWindow(double from, double to);
    double windowCorrelation(double before, std::span<const LightStep> steps, double sigma);
    void setGrid(double first, double last, double units);
    double unitAt(double sample) const;
    double sampleAt(double unit) const;
    void draw(double ratio, GridReading& reading) const;

    TwoWidthCode code_;
    std::vector<double> shares_;  // a blurred step's share of its change, tabulated
    // The end patterns as a middling blur shows them, tabulated in narrow
    // units for each of a few ratios (see kRatioStep).
    struct EndTable {
        double from = 0.0;  // the first entry's place, in narrow units from the outer edge
        std::vector<double> light;
    };
    std::vector<EndTable> startTables_;
    std::vector<EndTable> stopTables_;

    std::vector<double> light_;     // the profile being read, possibly reversed
    std::vector<std::size_t> firstBars_;
    std::vector<std::size_t> lastBars_;
    std::vector<EndFit> firstFits_;
    std::vector<EndFit> lastFits_;
    std::vector<std::uint8_t> headFitted_;  // whether firstFits_[i] (lastFits_[j]) holds a fit yet
    std::vector<std::uint8_t> tailFitted_;
    // The grid: unit u lies at sample origin_ + scale_ u.
    double origin_ = 0.0;
    double scale_ = 0.0;
    const std::vector<double>* starts_ = nullptr;  // the line's edges, in the profile's order
    std::vector<std::uint16_t> read_;  // the characters read, start and stop included
    std::vector<std::uint16_t> bestRead_;
    std::vector<LightStep> known_;          // the symbol's steps as read so far
    std::vector<LightStep> trial_;
    std::vector<LightStep> frame_;          // the elements every symbol shows, or an end character
    std::vector<double> seen_;
    std::vector<double> units_;
    std::vector<double> expected_;
};

}  // namespace vantry
