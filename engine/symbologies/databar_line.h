// A scan line as the DataBar line searches walk it: in either direction,
// with the colour of each element kept. DataBar symbols need no quiet zone,
// so they are searched for along whole lines in both directions.
#pragma once

#include <cstdint>

#include "engine/containers.h"
#include "engine/symbologies/databar_finder.h"
#include "engine/symbologies/line_share.h"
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

// Where along a line a DataBar symbol may stand, from one pass over its
// widths cheap enough for every element of every line; the decoders' own
// measures come after it. Listed per line position i as i << 4 | marks,
// finders and Limited ends in lists of their own:
// - a finder of DataBar or DataBar Expanded at elements i to i + 4: a wide
//   element of one to three modules, two that make ten to twelve, two of
//   one module, in this order or mirrored;
// - the end of a DataBar Limited symbol: a space and a bar of a module
//   each before a margin of five modules or more, the margin at i + 4 (the
//   symbol read along the line) or at i (read against it).
constexpr std::uint32_t kFinderNarrowLast = 1;   // the two single modules last
constexpr std::uint32_t kFinderNarrowFirst = 2;  // the two single modules first
constexpr std::uint32_t kLimitedEndAlong = 4;
constexpr std::uint32_t kLimitedEndAgainst = 8;
constexpr std::uint32_t kCandidateMarkBits = 4;
constexpr std::uint32_t kFinderMarks = kFinderNarrowLast | kFinderNarrowFirst;
constexpr std::uint32_t kLimitedEndMarks = kLimitedEndAlong | kLimitedEndAgainst;
void listCandidates(const ElementList& line, DataBarCandidates& candidates);

// Calls visit(f, mirrored) for every listed finder (in candidates.finders)
// in the view's order: f
// its first element's view position, mirrored when its single modules come
// first in the view. Stops when visit returns true, and returns whether it did.
template <typename Visit>
bool visitFinders(const PodList<std::uint32_t>& candidates, const LineView& view, Visit&& visit) {
    const std::uint32_t n = candidates.count();
    for (std::uint32_t k = 0; k < n; ++k) {
        const std::uint32_t entry = candidates[view.reversed ? n - 1 - k : k];
        const std::uint32_t i = entry >> kCandidateMarkBits;
        const std::uint32_t f = view.reversed ? view.count() - kDataBarFinderElements - i : i;
        // Reversed, the single modules that came last in the line come first.
        const bool narrowLast = (entry & (view.reversed ? kFinderNarrowFirst : kFinderNarrowLast)) != 0;
        const bool narrowFirst = (entry & (view.reversed ? kFinderNarrowLast : kFinderNarrowFirst)) != 0;
        if (narrowLast && visit(f, false)) return true;
        if (narrowFirst && visit(f, true)) return true;
    }
    return false;
}

// A line's candidate list: the one the line searches of a DecoderSet
// share while they search it, or one made here for a line searched alone.
class CandidateSource {
public:
    void shareLines(LineShare* share) { share_ = share; }
    const DataBarCandidates& candidatesOf(const ElementList& line) {
        if (share_ != nullptr && share_->covers(line)) return share_->dataBarCandidates();
        listCandidates(line, own_);
        return own_;
    }

private:
    LineShare* share_ = nullptr;
    DataBarCandidates own_;
};

// Frames a run (a bar first and last) with light elements wider than all
// of it into line, so that a line search can read it as it reads a line.
void frameRun(const ElementList& run, ElementList& line);

}  // namespace vantry
