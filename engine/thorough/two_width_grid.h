// Reading two-width symbols (narrow and wide elements: Code 39, Interleaved
// 2 of 5, Codabar, Code 11) whose narrow elements blur has washed out, so that their
// edges can no longer be cut one by one.
//
// Between a line's candidate end bars (those with a quiet zone beside them)
// the reader fits the start pattern at the first and the stop pattern at the
// last: the narrow width at each end and the wide/narrow ratio. The symbol
// between is then a grid in narrow units, its character count given by the
// span, its ratio by how well the first characters read. Every character is
// compared, sample by sample, with each character's elements as a Gaussian
// blur would show them next to the characters already read, a little either
// side of where the grid puts it (perspective); the clear best is taken.
// Where characters differ in width (Codabar's, Code 11's), the span gives
// the count only with the wide elements the characters hold: each number of
// them is tried, and the characters read must hold it; an end that may be
// any of several patterns (Codabar's letters), or of one that read
// backwards is a data character (Code 11's start/stop), is fitted at each
// and read as a character. The characters found are drawn as clean
// elements for the symbology's own decoder to check and read as any other
// line: the reader never decides a symbol alone.
//
// Interleaved 2 of 5's start and stop fit almost any blurred edge of print,
// and its hundred pairs some stretch of almost any print. Its spans are
// screened on the line's edges and light before any end is fitted (see
// SpanScreen), a grid's pairs must be balanced on it and its first pairs
// match at the ends' ratio before ratios are searched, and the pairs are
// matched through a table of their edges' places (see PatternTable). Once a
// line of a region has read a symbol, the others read it at its count,
// ratio and blur.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/thorough/blur_model.h"
#include "engine/thorough/grid_reading.h"
#include "engine/thorough/light_steps.h"
#include "engine/thorough/pattern_table.h"
#include "engine/thorough/span_screen.h"
#include "engine/thorough/two_width_code.h"

namespace vantry {

class TwoWidthGrid {
public:
    explicit TwoWidthGrid(const TwoWidthCode& code) : code_(code), screen_(code), table_(code) {}

    // Reads one symbol from profile (light high for dark bars), whose edges
    // (starts[i] is where element i begins, element 0 light) mark the
    // candidates for its ends. openStart (openEnd): the profile begins
    // (ends) at the image border. The reading's elements are drawn in the
    // profile's order.
    bool read(const std::vector<float>& profile, const std::vector<double>& starts, bool openStart, bool openEnd,
              GridReading& reading);

    // A region's lines cross one symbol: once a line has read the symbol
    // drawn last, the others are read at its count, ratio and blur alone,
    // until the reader forgets it.
    void keepDrawn() { kept_ = drawn_; }
    void forget() { kept_ = {}; }

    // One end's fit: how well, at which narrow width and ratio, where its
    // outer edge lies (in samples) and, for an end of several patterns,
    // which fits.
    struct EndFit {
        double fit = -2.0;
        double narrow = 0.0;
        double ratio = 0.0;
        double edge = 0.0;
        std::size_t pattern = 0;
    };

private:
    void tabulate();
    bool readWay(bool reversed, bool openStart, bool openEnd, GridReading& reading);
    EndFit fitEnd(bool atStart, double edge, double barWidth, double widest, const SpanScreen::Narrow& within);
    EndFit coarseFit(bool atStart, double edge, double barWidth, double widest, const SpanScreen::Narrow& within);
    EndFit fitFinely(bool atStart, const EndFit& coarse);
    double endInside() const;
    double endFit(bool atStart, std::size_t p, std::size_t ratioIndex, double edge, double narrow,
                  std::size_t every);
    std::size_t endCount() const;
    std::uint16_t endPattern(bool atStart, std::size_t p) const;
    // A head and a tail that may frame a symbol, by their indices among the
    // way's heads and tails; for a code of balanced characters, with the
    // light of its paper and of its darkest sample.
    struct Span {
        std::size_t head = 0;
        std::size_t tail = 0;
        SpanScreen::Light light;
    };
    void listSpans(const std::vector<std::size_t>& heads, const std::vector<std::size_t>& tails, bool reversed);
    bool spanMayHold(std::size_t firstBar, std::size_t lastBar, double span, double narrow, bool openStart,
                     bool openEnd) const;
    static bool narrowsAgree(const EndFit& first, const EndFit& last);
    static SpanScreen::Narrow about(double narrow, const SpanScreen::Narrow& within);
    bool firstLook(std::uint32_t characters, std::uint32_t extraWides, double ratio, double start, double stop);
    double searchRatio(std::uint32_t characters, std::uint32_t extraWides, double ratio, double span, double narrow,
                       const EndFit& first, const EndFit& last);
    // searchRatio's extraWides where each ratio takes nearestExtra's.
    static constexpr std::uint32_t kNearestExtra = UINT32_MAX;
    std::uint32_t nearestExtra(std::uint32_t characters, double ratio, double span, double narrow) const;
    double nearestRatio(std::uint32_t characters, double ratio, double span, double narrow, const EndFit& first,
                        const EndFit& last);
    double knownRatio(std::uint32_t characters, std::uint32_t extraWides, double span, double narrow) const;
    bool readPair(const EndFit& first, const EndFit& last, const Span& between, std::size_t firstBar,
                  std::size_t lastBar, bool openStart, bool openEnd, GridReading& reading);
    bool readCharacters(std::uint32_t characters, std::uint32_t extraWides, double ratio, double sigma,
                        std::uint32_t loosely, double& worst, double& mean);
    // The best and second best match of end patterns (or of patterns that
    // are no end: kNotAnEnd) with an end, and the best pattern.
    static constexpr std::uint16_t kNotAnEnd = 0xffff;
    struct EndMatch {
        double best = -2.0;
        double second = -2.0;
        std::uint16_t pattern = 0;
        void take(std::uint16_t p, double r) {
            if (r > best) {
                second = best;
                best = r;
                pattern = p;
            } else if (r > second) {
                second = r;
            }
        }
        bool clear(double least) const {
            return pattern != kNotAnEnd && best >= least && best - second >= kMinPatternMargin;
        }
    };
    EndMatch matchEnd(bool atStart, std::size_t tail, double before, double light, std::span<const double> shifts,
                      double from, double ratio, double sigma, double nominal);
    double gridFit(std::uint32_t characters, std::uint32_t extraWides, double ratio);
    void refineEnds(double ratio, double units, double firstNarrow, double lastNarrow, double& start, double& stop);
    double windowCorrelation(double before, std::span<const LightStep> steps, double sigma, double from, double to);
    void takeWindow(double from, double to);
    double windowCorrelation(double before, std::span<const LightStep> steps, double sigma);
    void setGrid(double first, double last, double units);
    double unitAt(double sample) const;
    double sampleAt(double unit) const;
    template <typename Consider>
    void matchEach(std::size_t tail, double before, double light, double at, double ratio, double sigma,
                   bool lastData, const Consider& consider);
    template <typename Consider>
    void matchTabled(std::size_t tail, double before, double light, double at, double ratio, double sigma,
                     bool lastData, const Consider& consider);
    void draw(double ratio, GridReading& reading) const;

    TwoWidthCode code_;
    std::vector<double> shares_;  // a blurred step's share of its change, tabulated
    // The end patterns as a middling blur shows them, tabulated in narrow
    // units for each of a few ratios (see kRatioStep).
    struct EndTable {
        double from = 0.0;  // the first entry's place, in narrow units from the outer edge
        std::vector<double> light;
    };
    std::vector<std::vector<EndTable>> startTables_;  // by end pattern (see endPattern), then ratio
    std::vector<std::vector<EndTable>> stopTables_;
    // The start's and the stop's patterns as the ends were fitted (the ends
    // of several patterns are read again with the characters).
    std::uint16_t startPattern_ = 0;
    std::uint16_t stopPattern_ = 0;

    std::vector<double> light_;     // the profile being read, possibly reversed
    std::vector<std::size_t> firstBars_;
    std::vector<std::size_t> lastBars_;
    std::vector<EndFit> firstFits_;
    std::vector<EndFit> lastFits_;
    // How far firstFits_[i] (lastFits_[j]) has been fitted.
    static constexpr std::uint8_t kUnfitted = 0;
    static constexpr std::uint8_t kCoarselyFitted = 1;
    static constexpr std::uint8_t kFinelyFitted = 2;
    std::vector<std::uint8_t> headFitted_;
    std::vector<std::uint8_t> tailFitted_;
    std::vector<Span> spans_;
    // A code that screens its spans (see screensSpans) does so before fitting ends.
    SpanScreen screen_;
    std::vector<SpanScreen::End> headEnds_;
    std::vector<SpanScreen::End> tailEnds_;
    std::vector<SpanScreen::Narrow> headNarrows_;  // the narrow widths each end's spans allow
    std::vector<SpanScreen::Narrow> tailNarrows_;
    // A symbol's count (start and stop included), wide elements beyond the
    // fewest, ratio and blur: the last drawn, and the one kept (none while
    // its count is 0).
    struct Drawn {
        std::uint32_t characters = 0;
        std::uint32_t extraWides = 0;
        double ratio = 0.0;
        double sigma = 0.0;
    };
    Drawn drawn_;
    Drawn kept_;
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
    PatternTable table_;            // for codes of many patterns (see kTabledPatterns)
    std::vector<double> common_;
    std::vector<double> centred_;
};

}  // namespace vantry
