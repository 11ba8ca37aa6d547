// Which spans of a line, from a candidate first bar to a candidate last,
// may hold a two-width symbol of balanced characters (as much bar as space
// in each, as in an Interleaved 2 of 5 pair) whose ends fit almost any
// blurred edge: Interleaved 2 of 5's start is four narrow elements, its
// stop a bar and two narrow elements. Fitting an end costs thousands of
// samples; these tests cost a few look-ups a span, on the line's edges and
// its light:
// - the symbol's geometry: a narrow width that the quiet zones on both
//   sides allow, that the span's widest element allows (blur merges no more
//   than kMaxElementModules of them), and that gives the span a count of
//   characters its elements, however merged, could show;
// - half ink: whatever the blur, a symbol of balanced characters averages
//   halfway between its paper and its ink. Print and texture seldom do.
// Codes whose ends are each fitted at listed patterns (Codabar's letters,
// Code 11's start/stop) are screened too: their characters are half ink or
// more (see codabar_widths.h, code11_widths.h), and their spans are
// screened on geometry and ink, not balance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/thorough/light_sums.h"
#include "engine/thorough/two_width_code.h"

namespace vantry {

class SpanScreen {
public:
    // A candidate end bar: its element index in the profile, its outer edge
    // in samples along the way read, and the widest narrow element its
    // quiet zone (or the line's room) allows a symbol ending there.
    struct End {
        std::size_t bar = 0;
        double edge = 0.0;
        double mostNarrow = 0.0;
    };
    // The light of an admitted span's paper (beside its head and its tail,
    // and their mean) and of its darkest sample.
    struct Light {
        double headPaper = 0.0;
        double tailPaper = 0.0;
        double paper = 0.0;
        double darkest = 0.0;
    };

    // Narrow widths, in samples, from least to most: any by default.
    struct Narrow {
        double least = 0.0;
        double most = 1e300;
        // Widens the range to take in other.
        void take(const Narrow& other) {
            least = least < other.least ? least : other.least;
            most = most > other.most ? most : other.most;
        }
    };

    explicit SpanScreen(const TwoWidthCode& code) : code_(code) {}

    // The line read: its profile (light high) and its edges (starts[i] is
    // where element i begins, element 0 light).
    void setLine(const std::vector<float>& profile, const std::vector<double>& starts);
    // The way it is read in: from the profile's end when reversed. Edges
    // and places are given in samples along that way.
    void setWay(bool reversed) { reversed_ = reversed; }

    // Spans are admitted from one head at a time: its extremes outwards
    // are gathered once, as far as element `farthest` (the farthest tail).
    void beginAt(const End& head, std::size_t farthest);
    // Whether the span from the head begun at to this tail may hold a
    // symbol; if so, fills its light and the narrow widths it allows.
    bool admits(const End& tail, Light& light, Narrow& narrow) const;

    // Whether a symbol of this many characters (start and stop included) at
    // this ratio, on the grid whose unit u lies at sample origin + narrow u
    // along the way, has balanced characters: each is half ink, and blur,
    // spreading light from one character into the next as much across its
    // one end as across its other, keeps its mean. Light falling off across
    // the symbol changes the means as it changes the paper, so each is taken
    // as a share of the paper's light there, between the quiet zones'. The
    // shares must lie within mostSpread of the ink's darkness (a share of
    // the paper's light) of each other. A grid of the wrong count misplaces
    // the characters by units; print and texture are seldom even.
    bool balanced(const Light& light, double origin, double narrow, std::uint32_t characters, double ratio,
                  double mostSpread) const;

    // The mean light from sample `from` to sample `to` along the way.
    double mean(double from, double to) const {
        return reversed_ ? sums_.mean(lastSample_ - to, lastSample_ - from) : sums_.mean(from, to);
    }

private:
    // The counts of characters (start and stop included) a span may hold.
    struct Counts {
        double fewest = 0.0;
        double most = 0.0;
    };
    bool fitsGeometry(const End& tail, std::size_t distance, Narrow& narrow, Counts& counts) const;
    bool balancedSomewhere(const End& tail, const Counts& counts, const Narrow& allowed, const Light& light) const;
    double paperBeside(std::size_t bar, bool head) const;
    double widthOf(std::size_t element) const { return (*starts_)[element + 1] - (*starts_)[element]; }

    TwoWidthCode code_;
    const std::vector<double>* starts_ = nullptr;
    bool reversed_ = false;
    double lastSample_ = 0.0;
    LightSums sums_;
    // The darkest and lightest sample of each element, in the profile's order.
    std::vector<double> elementDarkest_;
    std::vector<double> elementLightest_;
    // From the head begun at, over its first d + 1 elements outwards: the
    // widest element, the darkest and the lightest sample.
    End head_;
    double headPaper_ = 0.0;
    std::vector<double> widest_;
    std::vector<double> darkest_;
    std::vector<double> lightest_;
};

}  // namespace vantry
