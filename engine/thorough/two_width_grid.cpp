#include "engine/thorough/two_width_grid.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/thorough/blur_model.h"
#include "engine/thorough/end_bars.h"
#include "engine/thorough/grid_fit.h"
#include "engine/thorough/light_steps.h"

namespace vantry {
namespace {

using Step = LightStep;

// The pattern of `elements` wide flags read the other way round.
constexpr std::uint16_t reversedPattern(std::uint16_t pattern, std::uint32_t elements) {
    std::uint16_t reversed = 0;
    for (std::uint32_t e = 0; e < elements; ++e) {
        reversed = static_cast<std::uint16_t>(reversed << 1 | ((pattern >> e) & 1u));
    }
    return reversed;
}
static_assert(reversedPattern(0b0011010, 7) == 0b0101100);

// Changes the light to `target` at unit u.
void stepTo(std::vector<Step>& steps, double& light, double target, double u) {
    if (target == light) return;
    steps.push_back({u, target - light});
    light = target;
}

// Appends the elements of a character (wide flags `pattern`, the first
// element a bar and in the highest bit) from unit u; returns the unit after it.
double appendCharacter(std::vector<Step>& steps, double& light, std::uint16_t pattern, std::uint32_t elements,
                       double ratio, double u) {
    for (std::uint32_t e = 0; e < elements; ++e) {
        stepTo(steps, light, e % 2 == 0 ? kBarLight : kSpaceLight, u);
        u += ((pattern >> (elements - 1 - e)) & 1u) != 0 ? ratio : 1.0;
    }
    return u;
}

// The steps, from unit u where a character (or the start) ends, of what
// every symbol shows after it: the gap if any, then the next character's
// first bar, one unit of it; unknown beyond.
void nextCharacterSteps(const TwoWidthCode& code, double& light, double u, std::vector<Step>& steps) {
    stepTo(steps, light, kSpaceLight, u);
    stepTo(steps, light, kBarLight, u + code.gapUnits);
    stepTo(steps, light, kUnknownLight, u + (code.gapUnits + 1.0));
}

// The steps of what every symbol shows before a character (or the stop)
// that begins at unit u, the light before them unknown: the last unit of
// the character before it (a bar, or a space where characters run on) and
// the gap.
void previousCharacterSteps(const TwoWidthCode& code, double& light, double u, std::vector<Step>& steps) {
    if (code.endsWithBar()) {
        stepTo(steps, light, kBarLight, u - (code.gapUnits + 1.0));
        stepTo(steps, light, kSpaceLight, u - code.gapUnits);
    } else {
        stepTo(steps, light, kSpaceLight, u - 1.0);
    }
}

// The steps of a start of this pattern from its outer edge at unit `at`:
// the quiet zone before, the gap after and the next character's first bar,
// unknown beyond.
void startSteps(const TwoWidthCode& code, std::uint16_t pattern, double ratio, double at, std::vector<Step>& steps) {
    steps.clear();
    double light = kSpaceLight;
    const double u = appendCharacter(steps, light, pattern, code.start.elements, ratio, at);
    nextCharacterSteps(code, light, u, steps);
}

// The steps of a stop of this pattern up to its outer edge at unit `at`
// (the light before them unknown): the previous character's last unit, the
// gap, the stop, the quiet zone.
void stopSteps(const TwoWidthCode& code, std::uint16_t pattern, double ratio, double at, std::vector<Step>& steps) {
    steps.clear();
    const double width = code.stop.units(ratio);
    double light = kUnknownLight;
    previousCharacterSteps(code, light, at - width, steps);
    const double u = appendCharacter(steps, light, pattern, code.stop.elements, ratio, at - width);
    stepTo(steps, light, kSpaceLight, u);
}

// The end patterns are tabulated at ratios this far apart across the
// printed range, under the middling blur kFitBlur; the coarse search takes
// the middle ratio alone, the fine one every ratio.
constexpr double kRatioStep = 0.125;
// A symbol spans this many narrow units at least.
constexpr double kLeastSymbolUnits = 40.0;
// An end pattern's window takes in this many units of quiet zone beyond the
// outer edge (so that a character inside a symbol that blur makes look like
// an end character, with elements after it, fits badly), and inwards the
// gap after the end pattern and half the next character's first bar (a
// bar, whichever character it is), or the gap before it and half the last
// unit of the character before.
constexpr double kEndOutside = 5.0;
constexpr double kHalfUnit = 0.5;
// End patterns are tabulated, and compared with the profile (interpolated
// between samples), at points this far apart in narrow units: enough for
// the coarse look, and a wide bar is no dearer to fit than a narrow one.
constexpr double kTableStep = 1.0 / 3.0;
// Narrow elements wash out in pairs, a bar and a space.
constexpr double kHiddenStep = 2.0;
// The ratio of an end pattern without wide elements.
constexpr double kUnseenRatio = 0.0;
// The characters of a code of balanced characters lie within this share of
// the ink's darkness of each other (see SpanScreen::balanced) on a grid of
// the right count: a grid misplaced by a unit moves a character's mean by
// up to one unit of ink in fourteen or more, and noise and uneven light
// move them a little.
constexpr double kMostBalanceSpread = 0.15;
// The coarse search steps the narrow width by this ratio at the middle
// ratio; the fine one moves the edge up to half a narrow unit either way,
// tries every ratio, moves the edge a step again, then the width by a few
// per cent.
constexpr double kCoarseRatio = 1.2;
constexpr std::int32_t kShiftSteps = 4;
constexpr double kFineShift = 0.125;
constexpr std::int32_t kFineSteps = 3;
constexpr double kFineRatio = 0.035;
// The coarse search compares every kCoarsePointStride-th tabulated point.
constexpr std::size_t kCoarsePointStride = 2;
static_assert(kShiftSteps * kFineShift == 0.5);
static_assert(kFineSteps * kFineRatio >= 0.5 * (kCoarseRatio - 1.0));
// Both ends must follow their patterns this closely (the coarse search
// this closely for the fine one to follow), at narrow widths this close as
// a share of the wider and ratios this close (a narrow width a little off
// and a ratio well off fit an end alike), for a symbol to be read between them.
constexpr double kMinEndFit = 0.8;
constexpr double kMinCoarseEndFit = 0.65;
constexpr double kEndAgreement = 0.2;
constexpr double kRatioAgreement = 1.0;
// Character counts are tried whose narrow width lies this close to the
// ends' mean; for each, ratios a few coarse steps either side of the ends',
// then a fine step either side of the best, each by how well the first
// kRatioCharacters data characters read.
constexpr double kCountTolerance = 0.1;
constexpr std::int32_t kRatioSteps = 2;
constexpr double kRatioCoarse = 0.2;
constexpr double kRatioFine = 0.1;
constexpr std::uint32_t kRatioCharacters = 4;
// Codes with at least this many data patterns match them through a pattern
// table: tabulating its places costs about what blurring a few dozen
// patterns one by one does.
constexpr std::uint32_t kTabledPatterns = 64;
// A grid's first look (see weakEnds) reads this many.
constexpr std::uint32_t kFirstLookCharacters = 2;
// Ratios this far outside the printed range are not tried.
constexpr double kRatioSlack = 0.2;
// A span is screened at this many steps of narrow width across its range,
// and one more (see spanMayHold).
constexpr std::size_t kSpanNarrowSteps = 4;
// A character is compared with its patterns over its own units, this much
// of its neighbours on either side and the gap after it.
constexpr double kCharacterMargin = 0.5;
// Each character is looked for this far (in narrow units) from where the
// one before it ended, and no further than kMostDrift from where the grid
// puts it: the grid is fitted at its ends, and between them perspective,
// print and a ratio found only roughly move the characters a little.
constexpr std::array<double, 5> kDrifts = {0.0, -0.25, 0.25, -0.5, 0.5};
constexpr double kMostDrift = 2.0;
// An end of several patterns is read at the grid's origin (the start's
// outer edge, where refineEnds put it) without drifting.
constexpr std::array<double, 1> kNoShift = {0.0};
// A character's neighbours before it are drawn with this many steps: blur
// reaches no further.
constexpr std::size_t kTailSteps = 6;
// Windows hold at least this many samples.
constexpr std::size_t kMinWindowSamples = 4;
// The drawn symbol: units per narrow element and narrow elements of quiet zone.
constexpr std::uint32_t kDrawnNarrow = 32;
constexpr std::uint32_t kDrawnQuietNarrows = 16;

}  // namespace

// The tables are made when a line first comes to be read: most readers
// never read one.
void TwoWidthGrid::tabulate() {
    shares_ = tabulateStepShares();
    const double inside = endInside();
    startTables_.assign(endCount(), {});
    stopTables_.assign(endCount(), {});
    for (std::size_t p = 0; p < endCount(); ++p) {
        for (double ratio = code_.leastRatio; ratio <= code_.mostRatio + 1e-9; ratio += kRatioStep) {
            // The start from its outer edge at unit 0, the stop up to its outer edge at 0.
            std::vector<Step> start;
            startSteps(code_, endPattern(true, p), ratio, 0.0, start);
            std::vector<Step> stop;
            stopSteps(code_, endPattern(false, p), ratio, 0.0, stop);
            const auto table = [&](const std::vector<Step>& steps, double before, double from, double to) {
                EndTable made;
                made.from = from;
                for (double x = from; x <= to; x += kTableStep) {
                    made.light.push_back(blurredLight(shares_, before, steps, kFitBlur, x));
                }
                return made;
            };
            startTables_[p].push_back(table(start, kSpaceLight, -kEndOutside, code_.start.units(ratio) + inside));
            stopTables_[p].push_back(table(stop, kUnknownLight, -code_.stop.units(ratio) - inside, kEndOutside));
        }
    }
}

// How many patterns each end may have, and the p-th.
std::size_t TwoWidthGrid::endCount() const { return code_.severalEnds() ? code_.endPatterns.size() : 1; }

std::uint16_t TwoWidthGrid::endPattern(bool atStart, std::size_t p) const {
    if (code_.severalEnds()) return code_.endPatterns[p];
    return atStart ? code_.start.pattern : code_.stop.pattern;
}

// How far inwards of its pattern an end's window reaches: the gap and half
// a unit of the character beside it.
double TwoWidthGrid::endInside() const { return code_.gapUnits + kHalfUnit; }

double TwoWidthGrid::unitAt(double sample) const { return (sample - origin_) / scale_; }

double TwoWidthGrid::sampleAt(double unit) const { return origin_ + unit * scale_; }

// An even grid of `units` narrow units from sample first to sample last.
// Perspective makes it uneven, a little: the characters are followed across
// that as they are read (see kDrifts).
void TwoWidthGrid::setGrid(double first, double last, double units) {
    origin_ = first;
    scale_ = (last - first) / units;
}

// How well the profile follows an end's p-th pattern (tabulated at
// ratioIndex) whose outer edge lies at sample edge, for this narrow width.
double TwoWidthGrid::endFit(bool atStart, std::size_t p, std::size_t ratioIndex, double edge, double narrow,
                            std::size_t every) {
    const EndTable& table = atStart ? startTables_[p][ratioIndex] : stopTables_[p][ratioIndex];
    const double lastSample = static_cast<double>(light_.size()) - 1.0;
    seen_.clear();
    expected_.clear();
    for (std::size_t j = 0; j < table.light.size(); j += every) {
        const double x = edge + (table.from + static_cast<double>(j) * kTableStep) * narrow;
        if (x < 0.0 || x >= lastSample) continue;
        const auto i = static_cast<std::size_t>(x);
        const double f = x - static_cast<double>(i);
        seen_.push_back(light_[i] + f * (light_[i + 1] - light_[i]));
        expected_.push_back(table.light[j]);
    }
    if (2 * every * seen_.size() < table.light.size() || seen_.size() < kMinWindowSamples) return -2.0;
    return correlation(seen_.data(), expected_.data(), seen_.size());
}

// The narrow width, ratio and edge near `edge` at which an end pattern fits
// best, for an end bar barWidth samples wide.
TwoWidthGrid::EndFit TwoWidthGrid::fitEnd(bool atStart, double edge, double barWidth, double widest,
                                          const SpanScreen::Narrow& within) {
    const EndFit coarse = coarseFit(atStart, edge, barWidth, widest, within);
    return coarse.fit < kMinCoarseEndFit ? coarse : fitFinely(atStart, coarse);
}

// An end's fit at the narrow widths about its bar, coarsely (see fitEnd).
TwoWidthGrid::EndFit TwoWidthGrid::coarseFit(bool atStart, double edge, double barWidth, double widest,
                                             const SpanScreen::Narrow& within) {
    EndFit best;
    const TwoWidthEnd& end = atStart ? code_.start : code_.stop;
    const double least = std::max({kMinModuleSamples, barWidth / end.mostBarUnits, within.least});
    const double most = std::min({barWidth / end.leastBarUnits, widest, within.most});
    const std::size_t ratios = startTables_[0].size();
    const std::size_t middle = ratios / 2;
    // Blur may have washed out the pattern's outermost narrow elements: the
    // bar found may then lie a narrow bar and space or more inside its
    // outer edge, up to hiddenUnits. An end of several patterns is fitted
    // finely at the one that fits best coarsely; the symbol's letters are
    // read where its characters are (see matchEnd).
    const double outwards = atStart ? -1.0 : 1.0;
    // An end of several patterns takes its narrow widths from one lattice
    // (kCoarseRatio apart from kMinModuleSamples), from the point nearest
    // the least the screened spans allow: where they allow little, a
    // lattice begun at their least width may pass the symbol's by a tenth.
    double first = least;
    if (code_.severalEnds()) {
        first = kMinModuleSamples;
        while (first * kCoarseRatio <= least) first *= kCoarseRatio;
        if (first < least && least - first > first * kCoarseRatio - least) first *= kCoarseRatio;
    }
    for (std::size_t p = 0; p < endCount(); ++p) {
        for (double hidden = 0.0; hidden <= end.hiddenUnits; hidden += kHiddenStep) {
            for (double n = first; n <= most; n *= kCoarseRatio) {
                const double at = edge + outwards * hidden * n;
                const double f = endFit(atStart, p, middle, at, n, kCoarsePointStride);
                if (f > best.fit) best = {f, n, 0.0, at, p};
            }
        }
    }
    return best;
}

// An end's fit from a coarse one, finely: the edge at the middle ratio, the
// ratio at that edge, the edge again a little either way at that ratio,
// then the narrow width.
TwoWidthGrid::EndFit TwoWidthGrid::fitFinely(bool atStart, const EndFit& coarse) {
    const TwoWidthEnd& end = atStart ? code_.start : code_.stop;
    const std::size_t ratios = startTables_[0].size();
    const std::size_t middle = ratios / 2;
    const std::size_t p = coarse.pattern;
    EndFit best = coarse;
    std::size_t bestRatio = middle;
    const auto shiftEdge = [&](std::int32_t steps) {
        const EndFit from = best;
        for (std::int32_t j = -steps; j <= steps; ++j) {
            if (j == 0) continue;
            const double at = from.edge + j * kFineShift * from.narrow;
            const double f = endFit(atStart, p, bestRatio, at, from.narrow, 1);
            if (f > best.fit) best = {f, from.narrow, 0.0, at, p};
        }
    };
    best.fit = endFit(atStart, p, middle, best.edge, best.narrow, 1);
    shiftEdge(kShiftSteps);
    const EndFit shiftedFirst = best;
    // A pattern of narrow elements alone looks the same at every ratio:
    // it tells none.
    const bool showsRatio = end.wides > 0;
    for (std::size_t r = 0; r < ratios && showsRatio; ++r) {
        if (r == middle) continue;
        const double f = endFit(atStart, p, r, shiftedFirst.edge, shiftedFirst.narrow, 1);
        if (f > best.fit) {
            best.fit = f;
            bestRatio = r;
        }
    }
    shiftEdge(1);
    const EndFit shifted = best;
    for (std::int32_t i = -kFineSteps; i <= kFineSteps; ++i) {
        const double n = shifted.narrow * (1.0 + i * kFineRatio);
        const double f = endFit(atStart, p, bestRatio, shifted.edge, n, 1);
        if (f > best.fit) best = {f, n, 0.0, shifted.edge, p};
    }
    best.ratio = showsRatio ? code_.leastRatio + static_cast<double>(bestRatio) * kRatioStep : kUnseenRatio;
    return best;
}

bool TwoWidthGrid::read(const std::vector<float>& profile, const std::vector<double>& starts, bool openStart,
                        bool openEnd, GridReading& reading) {
    if (starts.size() < 4 || profile.size() < 4) return false;
    if (startTables_.empty()) tabulate();
    starts_ = &starts;
    findEndBars(starts, openStart, openEnd, firstBars_, lastBars_, code_.endContrast);
    if (firstBars_.empty() || lastBars_.empty()) return false;
    if (code_.screensSpans()) screen_.setLine(profile, starts);
    for (const bool reversed : {false, true}) {
        light_.assign(profile.begin(), profile.end());
        if (reversed) std::reverse(light_.begin(), light_.end());
        if (readWay(reversed, openStart, openEnd, reading)) return true;
    }
    return false;
}

// Reads a symbol whose start lies first in light_ (the profile, reversed
// when reversed is set).
bool TwoWidthGrid::readWay(bool reversed, bool openStart, bool openEnd, GridReading& reading) {
    const std::vector<double>& starts = *starts_;
    const double lastSample = static_cast<double>(light_.size()) - 1.0;
    // The bars the symbol may begin with in this way, and end with, by
    // element index of the profile's edges.
    const std::vector<std::size_t>& heads = reversed ? lastBars_ : firstBars_;
    const std::vector<std::size_t>& tails = reversed ? firstBars_ : lastBars_;
    const auto width = [&](std::size_t i) { return starts[i + 1] - starts[i]; };
    const auto outerEdge = [&](std::size_t bar, bool head) {
        const double x = head != reversed ? starts[bar] : starts[bar + 1];
        return reversed ? lastSample - x : x;
    };
    // The widest narrow element a symbol ending at this bar may have: its
    // quiet zone and the line's length beyond the bar bound it.
    const std::size_t lineElements = starts.size() - 1;
    const auto widest = [&](std::size_t bar, bool head) {
        const bool before = head != reversed;  // the quiet zone lies before the bar in the profile
        const bool open = before ? bar == 1 && openStart : bar + 2 == lineElements && openEnd;
        const double quiet = before ? width(bar - 1) : width(bar + 1);
        const double room = head ? lastSample - outerEdge(bar, true) : outerEdge(bar, false);
        return std::min(open ? room : quiet / code_.quietUnits, room / kLeastSymbolUnits);
    };
    if (code_.screensSpans()) {
        screen_.setWay(reversed);
        // The widest narrow width an end's fit may stretch its range to.
        const double stretch = 1.0 + kFineSteps * kFineRatio;
        headEnds_.clear();
        for (const std::size_t bar : heads) {
            headEnds_.push_back({bar, outerEdge(bar, true), stretch * widest(bar, true)});
        }
        tailEnds_.clear();
        for (const std::size_t bar : tails) {
            tailEnds_.push_back({bar, outerEdge(bar, false), stretch * widest(bar, false)});
        }
    }
    listSpans(heads, tails, reversed);
    // Each end is fitted when a span first needs it: most spans fail on
    // their first end.
    headFitted_.assign(heads.size(), kUnfitted);
    tailFitted_.assign(tails.size(), kUnfitted);
    firstFits_.resize(heads.size());
    lastFits_.resize(tails.size());
    for (const Span& span : spans_) {
        const std::size_t i = span.head;
        const std::size_t j = span.tail;
        // Both ends are fitted coarsely before either finely: the fine fit
        // is the dearer, and most ends of print fail coarsely.
        if (headFitted_[i] == kUnfitted) {
            firstFits_[i] = coarseFit(true, outerEdge(heads[i], true), width(heads[i]), widest(heads[i], true),
                                      headNarrows_[i]);
            headFitted_[i] = kCoarselyFitted;
        }
        if (firstFits_[i].fit < kMinCoarseEndFit) continue;
        if (tailFitted_[j] == kUnfitted) {
            lastFits_[j] = coarseFit(false, outerEdge(tails[j], false), width(tails[j]), widest(tails[j], false),
                                     tailNarrows_[j]);
            tailFitted_[j] = kCoarselyFitted;
        }
        if (lastFits_[j].fit < kMinCoarseEndFit) continue;
        if (headFitted_[i] == kCoarselyFitted) {
            firstFits_[i] = fitFinely(true, firstFits_[i]);
            headFitted_[i] = kFinelyFitted;
        }
        if (firstFits_[i].fit < kMinEndFit) continue;
        // An end of several patterns is dear to fit: a tail is fitted
        // finely only where the line's edges allow a symbol at about the
        // head's narrow width.
        if (code_.severalEnds() &&
            !spanMayHold(std::min(heads[i], tails[j]), std::max(heads[i], tails[j]),
                         outerEdge(tails[j], false) - firstFits_[i].edge, firstFits_[i].narrow, openStart, openEnd)) {
            continue;
        }
        if (tailFitted_[j] == kCoarselyFitted) {
            lastFits_[j] = fitFinely(false, lastFits_[j]);
            tailFitted_[j] = kFinelyFitted;
        }
        if (lastFits_[j].fit < kMinEndFit) continue;
        // An end of narrow elements alone shows no ratio, and under blur
        // hardly its narrow width: where it disagrees with the other end's,
        // it is fitted again at that one's.
        EndFit first = firstFits_[i];
        EndFit last = lastFits_[j];
        if (!narrowsAgree(first, last)) {
            if (code_.start.wides == 0) {
                first = fitEnd(true, outerEdge(heads[i], true), width(heads[i]), widest(heads[i], true),
                               about(last.narrow, headNarrows_[i]));
                if (first.fit < kMinEndFit) continue;
            } else if (code_.stop.wides == 0) {
                last = fitEnd(false, outerEdge(tails[j], false), width(tails[j]), widest(tails[j], false),
                              about(first.narrow, tailNarrows_[j]));
                if (last.fit < kMinEndFit) continue;
            }
        }
        const std::size_t firstBar = std::min(heads[i], tails[j]);
        const std::size_t lastBar = std::max(heads[i], tails[j]);
        if (readPair(first, last, span, firstBar, lastBar, openStart, openEnd, reading)) {
            if (reversed) {
                const double start = reading.start;
                reading.start = lastSample - reading.end;
                reading.end = lastSample - start;
                std::reverse(reading.elements.items(), reading.elements.items() + reading.elements.count());
            }
            return true;
        }
    }
    return false;
}

// Whether the line's edges from bar firstBar to bar lastBar allow a symbol
// `span` samples wide of some count, at a narrow width that agrees with
// `narrow` (see narrowsAgree) and any ratio searched. The edges allow a
// span at narrow widths between a least (its widest element) and a most
// (its quiet zones): a few widths across the range are tried.
bool TwoWidthGrid::spanMayHold(std::size_t firstBar, std::size_t lastBar, double span, double narrow, bool openStart,
                               bool openEnd) const {
    const double leastNarrow = narrow * (1.0 - kEndAgreement) * (1.0 - kCountTolerance);
    const double mostNarrow = narrow / (1.0 - kEndAgreement) * (1.0 + kCountTolerance);
    const double leastRatio = code_.leastRatio - kRatioSlack;
    const double mostRatio = code_.mostRatio + kRatioSlack;
    for (std::uint32_t k = code_.minCharacters;; ++k) {
        if (code_.symbolUnits(k, leastRatio) * leastNarrow > span) return false;
        if (code_.symbolUnits(k, mostRatio, code_.mostExtraWides(k)) * mostNarrow < span) continue;
        for (std::size_t step = 0; step <= kSpanNarrowSteps; ++step) {
            const double n = leastNarrow * std::pow(mostNarrow / leastNarrow, static_cast<double>(step) / kSpanNarrowSteps);
            double drawnNarrow = 0.0;
            if (plausibleSpan(*starts_, firstBar, lastBar, static_cast<std::uint32_t>(std::lround(span / n)),
                              code_.symbolElements(k), openStart, openEnd, drawnNarrow, code_.mostMergedUnits)) {
                return true;
            }
        }
    }
}

bool TwoWidthGrid::narrowsAgree(const EndFit& first, const EndFit& last) {
    return std::fabs(first.narrow - last.narrow) <= kEndAgreement * std::max(first.narrow, last.narrow);
}

// The narrow width narrow alone, if `within` allows it: fitted from there,
// an end's fine search keeps it agreeing with narrow.
SpanScreen::Narrow TwoWidthGrid::about(double narrow, const SpanScreen::Narrow& within) {
    static_assert(kFineSteps * kFineRatio < kEndAgreement);
    return {std::max(within.least, narrow), std::min(within.most, narrow)};
}

// Lists the spans from a head to a tail after it, in the order they are
// read: by head, then by tail. A code of balanced characters lists only
// those its screen admits.
void TwoWidthGrid::listSpans(const std::vector<std::size_t>& heads, const std::vector<std::size_t>& tails,
                             bool reversed) {
    spans_.clear();
    const bool screened = code_.screensSpans();
    // An end is fitted only at the narrow widths its admitted spans allow
    // (from none, widened by each); unscreened, at any.
    const SpanScreen::Narrow any;
    const SpanScreen::Narrow none{any.most, any.least};
    headNarrows_.assign(heads.size(), screened ? none : any);
    tailNarrows_.assign(tails.size(), screened ? none : any);
    for (std::size_t i = 0; i < heads.size(); ++i) {
        const std::size_t farthest = reversed ? tails.front() : tails.back();
        if (reversed ? farthest >= heads[i] : farthest <= heads[i]) continue;  // no tail after it
        if (screened) screen_.beginAt(headEnds_[i], farthest);
        for (std::size_t j = 0; j < tails.size(); ++j) {
            if (reversed ? tails[j] >= heads[i] : tails[j] <= heads[i]) continue;
            Span span{i, j, {}};
            if (screened) {
                SpanScreen::Narrow narrow;
                if (!screen_.admits(tailEnds_[j], span.light, narrow)) continue;
                headNarrows_[i].take(narrow);
                tailNarrows_[j].take(narrow);
            }
            spans_.push_back(span);
        }
    }
}

// Reads a symbol between a start and a stop that fit their patterns: for
// each character count whose narrow width lies near the ends', the ratio
// at which the grid's known elements fit best, then the characters.
bool TwoWidthGrid::readPair(const EndFit& first, const EndFit& last, const Span& between, std::size_t firstBar,
                            std::size_t lastBar, bool openStart, bool openEnd, GridReading& reading) {
    const double span = last.edge - first.edge;
    if (span <= 0.0) return false;
    if (!narrowsAgree(first, last)) return false;
    const bool firstRatio = first.ratio != kUnseenRatio;
    const bool lastRatio = last.ratio != kUnseenRatio;
    if (firstRatio && lastRatio && std::fabs(first.ratio - last.ratio) > kRatioAgreement) return false;
    const double ratio = firstRatio && lastRatio ? 0.5 * (first.ratio + last.ratio)
                         : firstRatio           ? first.ratio
                         : lastRatio            ? last.ratio
                                                : 0.5 * (code_.leastRatio + code_.mostRatio);
    const double narrow = 0.5 * (first.narrow + last.narrow);
    const auto countAt = [&](double n) { return code_.charactersIn(span / n, ratio); };
    const double fewest = std::ceil(countAt(narrow * (1.0 + kCountTolerance)));
    const double most = std::floor(countAt(narrow * (1.0 - kCountTolerance)));
    if (most < code_.minCharacters) return false;
    const bool known = kept_.characters > 0;
    startPattern_ = endPattern(true, first.pattern);
    stopPattern_ = endPattern(false, last.pattern);
    // Where characters differ in width, a count is read with each number
    // of wide elements beyond the fewest its characters may hold at which
    // the narrow width lies near the ends'; the fewest characters the span
    // may hold are those of the most wide elements.
    const bool variable = code_.variableCharacters();
    const double fewestCount = variable ? code_.minCharacters : std::max<double>(fewest, code_.minCharacters);
    for (auto k = static_cast<std::uint32_t>(fewestCount); k <= static_cast<std::uint32_t>(most); ++k) {
        if (known && k != kept_.characters) continue;
        double spanRatio = -1.0;  // not searched yet for this count
        const std::uint32_t mostExtra = variable ? code_.mostExtraWides(k) : 0;
        for (std::uint32_t extra = 0; extra <= mostExtra; ++extra) {
            if (known && extra != kept_.extraWides) continue;
            // The line's edges must allow the count (the cheaper test first);
            // then the frame: on equal characters the gaps lie where they lie
            // whatever the ratio, so it tells the count, not the ratio.
            const double frameUnits = code_.symbolUnits(k, ratio, extra);
            if (variable && std::fabs(span / frameUnits - narrow) > kCountTolerance * narrow) continue;
            double drawnNarrow = 0.0;
            if (!plausibleSpan(*starts_, firstBar, lastBar, static_cast<std::uint32_t>(std::lround(frameUnits)),
                               code_.symbolElements(k), openStart, openEnd, drawnNarrow, code_.mostMergedUnits)) {
                continue;
            }
            setGrid(first.edge, last.edge, frameUnits);
            if (code_.weakEnds && !screen_.balanced(between.light, origin_, scale_, k, ratio, kMostBalanceSpread)) {
                continue;
            }
            const double frame = gridFit(k, extra, ratio);
            if (frame < kMinGridFit) continue;
            // Ends that fit almost any edge leave many grids on print: each is
            // given a first look, its first characters at the ends' ratio,
            // before ratios are searched (a symbol read before needs none).
            if (code_.weakEnds && !known && !firstLook(k, extra, ratio, first.edge, last.edge)) continue;
            double bestRatio = 0.0;
            if (known) {
                bestRatio = knownRatio(k, extra, span, narrow);
            } else if (variable) {
                // The first characters read alike on grids of one count
                // whatever wide elements the others hold: the ratio is
                // searched once a count, on the grid of the wide elements
                // that puts the narrow width nearest the ends', and taken
                // for every grid of that count it fits.
                if (spanRatio < 0.0) spanRatio = nearestRatio(k, ratio, span, narrow, first, last);
                const double units = code_.symbolUnits(k, spanRatio, extra);
                if (spanRatio > 0.0 && std::fabs(span / units - narrow) <= kCountTolerance * narrow) {
                    bestRatio = spanRatio;
                }
            } else {
                bestRatio = searchRatio(k, extra, ratio, span, narrow, first, last);
            }
            if (bestRatio <= 0.0) continue;
            const double units = code_.symbolUnits(k, bestRatio, extra);
            double startEdge = first.edge;
            double stopEdge = last.edge;
            refineEnds(bestRatio, units, first.narrow, last.narrow, startEdge, stopEdge);
            setGrid(startEdge, stopEdge, units);
            bool found = false;
            double worst = 0.0;
            double bestSigma = 0.0;
            for (const double sigma : kPatternBlurs) {
                if (known && sigma != kept_.sigma) continue;
                double triedWorst = 0.0;
                double mean = 0.0;
                if (readCharacters(k, extra, bestRatio, sigma, 0, triedWorst, mean) &&
                    (!found || triedWorst > worst)) {
                    found = true;
                    worst = triedWorst;
                    bestSigma = sigma;
                    bestRead_ = read_;
                }
            }
            if (!found) continue;
            drawn_ = {k, extra, bestRatio, bestSigma};
            draw(bestRatio, reading);
            reading.start = startEdge;
            reading.end = stopEdge;
            reading.misfit = 1.0 - worst;
            return true;
        }
    }
    return false;
}

// A grid's first look: whether its first characters match their patterns
// loosely at this ratio, on the grid the ends give.
bool TwoWidthGrid::firstLook(std::uint32_t characters, std::uint32_t extraWides, double ratio, double start,
                             double stop) {
    setGrid(start, stop, code_.symbolUnits(characters, ratio, extraWides));
    double worst = 0.0;
    double mean = 0.0;
    return readCharacters(characters, extraWides, ratio, kFitBlur, kFirstLookCharacters, worst, mean);
}

// The ratio at which a grid's first characters read best: a wrong one
// misplaces the wide elements in every character. Coarse steps about the
// ends' ratio, then a fine step either side of the best; 0 when none reads.
double TwoWidthGrid::searchRatio(std::uint32_t characters, std::uint32_t extraWides, double ratio, double span,
                                 double narrow, const EndFit& first, const EndFit& last) {
    double bestScore = -2.0;
    double bestRatio = 0.0;
    const auto tryRatio = [&](double r) {
        if (r < code_.leastRatio - kRatioSlack || r > code_.mostRatio + kRatioSlack) return;
        const std::uint32_t extra = extraWides == kNearestExtra ? nearestExtra(characters, r, span, narrow) : extraWides;
        const double units = code_.symbolUnits(characters, r, extra);
        if (std::fabs(span / units - narrow) > kCountTolerance * narrow) return;
        setGrid(first.edge, last.edge, units);
        double worst = 0.0;
        double mean = 0.0;
        if (!readCharacters(characters, extra, r, kFitBlur, kRatioCharacters, worst, mean)) return;
        if (mean > bestScore) {
            bestScore = mean;
            bestRatio = r;
        }
    };
    for (std::int32_t s = -kRatioSteps; s <= kRatioSteps; ++s) tryRatio(ratio + s * kRatioCoarse);
    if (bestScore < kMinPatternCorrelation) return 0.0;
    const double coarse = bestRatio;
    tryRatio(coarse - kRatioFine);
    tryRatio(coarse + kRatioFine);
    return bestRatio;
}

// For a code whose characters differ in width: the ratio at which the
// first characters of this count read best, each ratio tried on the grid
// of the wide elements that put the narrow width nearest the ends'; 0 when
// none reads.
double TwoWidthGrid::nearestRatio(std::uint32_t characters, double ratio, double span, double narrow,
                                  const EndFit& first, const EndFit& last) {
    // Ends of several patterns fit more print: the grid is given a first
    // look before its ratios are searched.
    if (!firstLook(characters, nearestExtra(characters, ratio, span, narrow), ratio, first.edge, last.edge)) {
        return 0.0;
    }
    return searchRatio(characters, kNearestExtra, ratio, span, narrow, first, last);
}

// The wide elements beyond the fewest that `characters` characters at this
// ratio hold where the span puts the narrow width nearest `narrow`.
std::uint32_t TwoWidthGrid::nearestExtra(std::uint32_t characters, double ratio, double span, double narrow) const {
    std::uint32_t bestExtra = 0;
    double nearest = -1.0;
    for (std::uint32_t extra = 0; extra <= code_.mostExtraWides(characters); ++extra) {
        const double off = std::fabs(span / code_.symbolUnits(characters, ratio, extra) - narrow);
        if (nearest < 0.0 || off < nearest) {
            nearest = off;
            bestExtra = extra;
        }
    }
    return bestExtra;
}

// The ratio of the symbol a line has read, where its grid fits these ends.
double TwoWidthGrid::knownRatio(std::uint32_t characters, std::uint32_t extraWides, double span,
                                double narrow) const {
    const double units = code_.symbolUnits(characters, kept_.ratio, extraWides);
    return std::fabs(span / units - narrow) > kCountTolerance * narrow ? 0.0 : kept_.ratio;
}

// Moves the start's and the stop's outer edges (in samples) to where, on a
// grid of `units` units at this ratio, the end characters fit best: the
// ends were fitted at a coarser ratio, which moves them.
void TwoWidthGrid::refineEnds(double ratio, double units, double firstNarrow, double lastNarrow, double& start,
                              double& stop) {
    // The end characters are short: the grid is taken as even over them.
    const double inside = endInside();
    for (const bool atStart : {true, false}) {
        if (atStart) {
            startSteps(code_, startPattern_, ratio, 0.0, frame_);
        } else {
            stopSteps(code_, stopPattern_, ratio, units, frame_);
        }
        const double before = atStart ? kSpaceLight : kUnknownLight;
        const double from = atStart ? -kEndOutside : units - code_.stop.units(ratio) - inside;
        const double to = atStart ? code_.start.units(ratio) + inside : units + kEndOutside;
        double& edge = atStart ? start : stop;
        const double narrow = atStart ? firstNarrow : lastNarrow;
        const double origin = edge;
        double best = -2.0;
        double bestEdge = edge;
        for (std::int32_t j = -kShiftSteps; j <= kShiftSteps; ++j) {
            const double at = origin + j * kFineShift * narrow;
            if (atStart) {
                setGrid(at, stop, units);
            } else {
                setGrid(start, at, units);
            }
            const double f = windowCorrelation(before, frame_, kFitBlur, from, to);
            if (f > best) {
                best = f;
                bestEdge = at;
            }
        }
        edge = bestEdge;
    }
}

// How well the profile follows, on the current grid, the elements every
// symbol of this many characters (holding extraWides wide elements beyond
// the fewest) shows: the start and the stop, and, where characters are all
// as wide, where two characters meet the last unit of the one, the gap, and
// the first unit of the other (a bar). Only samples about those elements
// are compared.
double TwoWidthGrid::gridFit(std::uint32_t characters, std::uint32_t extraWides, double ratio) {
    const double width = code_.characterUnits(ratio);
    const double gap = code_.gapUnits;
    const double lastLight = code_.endsWithBar() ? kBarLight : kSpaceLight;
    const bool variable = code_.variableCharacters();
    std::vector<Step>& steps = frame_;
    steps.clear();
    double light = kSpaceLight;
    double u = appendCharacter(steps, light, startPattern_, code_.start.elements, ratio, 0.0);
    const double startEnd = u;
    double stop = 0.0;
    if (variable) {
        // Where characters differ in width, only the ends' places are known.
        nextCharacterSteps(code_, light, u, steps);
        stop = code_.symbolUnits(characters, ratio, extraWides) - code_.stop.units(ratio);
        previousCharacterSteps(code_, light, stop, steps);
    } else {
        for (std::uint32_t c = 1; c + 1 < characters; ++c) {
            stepTo(steps, light, kSpaceLight, u);
            stepTo(steps, light, kBarLight, u + gap);
            stepTo(steps, light, kUnknownLight, u + (gap + 1.0));
            stepTo(steps, light, lastLight, u + (width + (gap - 1.0)));
            u += width + gap;
        }
        stepTo(steps, light, kSpaceLight, u);
        stop = u + gap;
    }
    u = appendCharacter(steps, light, stopPattern_, code_.stop.elements, ratio, stop);
    stepTo(steps, light, kSpaceLight, u);
    const double stride = width + gap;
    const double inside = endInside();
    const auto known = [&](double v) {
        if (v < startEnd + inside || v > stop - inside) return true;
        if (variable) return false;
        // From where a character ends: half its last unit, the gap and half
        // the next character's first unit.
        const double along = std::fmod(v - startEnd + kCharacterMargin, stride);
        return along <= gap + 2.0 * kCharacterMargin;
    };
    const double lo = std::max(std::ceil(sampleAt(-kEndOutside)), 0.0);
    const double hi = std::min(std::floor(sampleAt(u + kEndOutside)), static_cast<double>(light_.size()) - 1.0);
    seen_.clear();
    units_.clear();
    for (double x = lo; x <= hi; x += 1.0) {
        const double v = unitAt(x);
        if (!known(v)) continue;
        seen_.push_back(light_[static_cast<std::size_t>(x)]);
        units_.push_back(v);
    }
    if (seen_.size() < kMinWindowSamples) return -2.0;
    blurredLights(shares_, kSpaceLight, steps, kFitBlur, units_, expected_);
    return correlation(seen_.data(), expected_.data(), seen_.size());
}

// The correlation of the profile with steps blurred by sigma (the light
// before them `before`) over the samples from unit `from` to unit `to`;
// -2 when too few samples lie there.
double TwoWidthGrid::windowCorrelation(double before, std::span<const LightStep> steps, double sigma, double from,
                                       double to) {
    takeWindow(from, to);
    return windowCorrelation(before, steps, sigma);
}

// Takes the samples from unit `from` to unit `to` on the current grid, and
// their places in units.
void TwoWidthGrid::takeWindow(double from, double to) {
    const double lo = std::max(std::ceil(sampleAt(from)), 0.0);
    const double hi = std::min(std::floor(sampleAt(to)), static_cast<double>(light_.size()) - 1.0);
    seen_.clear();
    units_.clear();
    for (double x = lo; x <= hi; x += 1.0) {
        seen_.push_back(light_[static_cast<std::size_t>(x)]);
        units_.push_back(unitAt(x));
    }
}

// The correlation of the samples taken last with steps blurred by sigma.
double TwoWidthGrid::windowCorrelation(double before, std::span<const LightStep> steps, double sigma) {
    if (seen_.size() < kMinWindowSamples) return -2.0;
    blurredLights(shares_, before, steps, sigma, units_, expected_);
    return correlation(seen_.data(), expected_.data(), seen_.size());
}

// Reads the data characters between the start and the stop on the current
// grid, as a blur of sigma narrow units would show them, into read_; worst
// receives the lowest correlation of a character with its pattern, mean the
// mean. Each character is compared with every data pattern next to the
// characters read before it and what is known after it (the gap and a bar,
// or the stop), at a few places about where the grid puts it. With loosely
// 0 every character must match one pattern clearly, and where characters
// differ in width they must hold extraWides wide elements beyond the
// fewest, as the grid was set for; otherwise only the first `loosely`
// characters are read, each taking its best pattern, as a measure of the
// grid. An end of several patterns is read as a character too when every
// character must match.
bool TwoWidthGrid::readCharacters(std::uint32_t characters, std::uint32_t extraWides, double ratio, double sigma,
                                  std::uint32_t loosely, double& worst, double& mean) {
    const bool strict = loosely == 0;
    const std::uint32_t last = strict ? characters - 1 : std::min(characters - 1, loosely + 1);
    const std::uint32_t elements = code_.elementsPerCharacter;
    const double gap = code_.gapUnits;
    const bool variable = code_.variableCharacters();
    const bool readEnds = strict && code_.severalEnds();
    worst = 1.0;
    mean = 0.0;
    std::uint16_t start = startPattern_;
    if (readEnds) {
        // The grid's origin is the start's outer edge, the quiet zone before it.
        known_.clear();
        const EndMatch match = matchEnd(true, 0, kSpaceLight, kSpaceLight, kNoShift, 0.0, ratio, sigma, 0.0);
        if (!match.clear(code_.leastMatch)) return false;
        start = match.pattern;
        worst = match.best;
    }
    known_.clear();
    double light = kSpaceLight;
    double u = appendCharacter(known_, light, start, code_.start.elements, ratio, 0.0);
    stepTo(known_, light, kSpaceLight, u);
    u += gap;
    read_.assign(1, start);
    // Where the grid puts character c: a stride (a character and its gap)
    // on from the one before, the first where the start and its gap end.
    // A start like the other characters measures the stride itself. Where
    // characters differ in width, a stride on from the one before at that
    // one's width as read.
    const bool startIsCharacter =
        code_.start.elements == elements && code_.start.wides == code_.widePerCharacter;
    const double stride = startIsCharacter ? u : code_.strideUnits(ratio);
    const double firstOffset = u - stride;
    double next = u;
    std::uint32_t extraRead = 0;
    const bool tabled = code_.dataCharacters >= kTabledPatterns;
    for (std::uint32_t c = 1; c < last; ++c) {
        const double nominal = variable ? next : c * stride + firstOffset;
        const std::size_t tail = known_.size() > kTailSteps ? known_.size() - kTailSteps : 0;
        double before = kSpaceLight;
        for (std::size_t i = 0; i < tail; ++i) before += known_[i].change;
        const bool lastData = c + 2 == characters;
        double best = -2.0;
        double second = -2.0;
        std::uint16_t bestPattern = 0;
        double bestAt = u;
        for (const double shift : kDrifts) {
            const double at = u + shift;
            if (std::fabs(at - nominal) > kMostDrift) continue;
            double shiftBest = -2.0;
            double shiftSecond = -2.0;
            std::uint16_t shiftPattern = 0;
            const auto consider = [&](std::uint16_t pattern, double r) {
                if (r > shiftBest) {
                    shiftSecond = shiftBest;
                    shiftBest = r;
                    shiftPattern = pattern;
                } else if (r > shiftSecond) {
                    shiftSecond = r;
                }
            };
            if (tabled) {
                matchTabled(tail, before, light, at, ratio, sigma, lastData, consider);
            } else {
                matchEach(tail, before, light, at, ratio, sigma, lastData, consider);
            }
            if (shiftBest > best) {
                best = shiftBest;
                second = shiftSecond;
                bestPattern = shiftPattern;
                bestAt = at;
            }
        }
        u = bestAt;
        if (strict && (best < code_.leastMatch || best - second < kMinPatternMargin)) return false;
        // Measuring a grid, one on which some character matches nothing is
        // given up at once.
        if (!strict && best < code_.leastLooseMatch) return false;
        worst = std::min(worst, best);
        mean += best;
        u = appendCharacter(known_, light, bestPattern, elements, ratio, u);
        stepTo(known_, light, kSpaceLight, u);
        u += gap;
        read_.push_back(bestPattern);
        if (variable) {
            const std::uint32_t extra = wideCount(bestPattern) - code_.widePerCharacter;
            extraRead += extra;
            next += code_.strideUnits(ratio) + extra * (ratio - 1.0);
            // Once the characters read hold more wide elements than the
            // grid was set for, or the rest can no longer make them up, no
            // reading on it holds.
            const std::uint32_t rest = (characters - 2 - c) * (code_.mostWidePerCharacter - code_.widePerCharacter);
            if (strict && (extraRead > extraWides || extraRead + rest < extraWides)) return false;
        }
    }
    // Characters of other widths than the grid was set for would put the
    // stop elsewhere than at its outer edge.
    if (strict && variable && extraRead != extraWides) return false;
    std::uint16_t stop = stopPattern_;
    if (readEnds) {
        const std::size_t tail = known_.size() > kTailSteps ? known_.size() - kTailSteps : 0;
        double before = kSpaceLight;
        for (std::size_t i = 0; i < tail; ++i) before += known_[i].change;
        const EndMatch match = matchEnd(false, tail, before, light, kDrifts, u, ratio, sigma, next);
        if (!match.clear(code_.leastMatch)) return false;
        stop = match.pattern;
        worst = std::min(worst, match.best);
    }
    read_.push_back(stop);
    mean /= last - 1;
    return true;
}

// Matches every end pattern with the start at unit `from` + a shift, or
// the stop (the steps before it from known_[tail] on, the light before
// those `before`, the light where it begins `light`) at `from` + a shift
// no further than kMostDrift from `nominal`: the best pattern of the best
// shift, and the second best there.
TwoWidthGrid::EndMatch TwoWidthGrid::matchEnd(bool atStart, std::size_t tail, double before, double light,
                                              std::span<const double> shifts, double from, double ratio,
                                              double sigma, double nominal) {
    const TwoWidthEnd& end = atStart ? code_.start : code_.stop;
    const double width = end.units(ratio);
    EndMatch match;
    for (const double shift : shifts) {
        const double at = from + shift;
        if (!atStart && std::fabs(at - nominal) > kMostDrift) continue;
        // The start's window runs from its quiet zone to the next
        // character's first bar, the stop's from the character before it
        // into its quiet zone.
        const double to = atStart ? at + width + code_.gapUnits + kCharacterMargin : at + width + kCharacterMargin;
        takeWindow(at - kCharacterMargin, to);
        EndMatch here;
        const auto consider = [&](std::uint16_t pattern, std::uint32_t elements, bool isEnd) {
            trial_.assign(known_.begin() + static_cast<std::ptrdiff_t>(tail), known_.end());
            double l = light;
            const double u = appendCharacter(trial_, l, pattern, elements, ratio, at);
            if (atStart) {
                nextCharacterSteps(code_, l, u, trial_);
            } else {
                stepTo(trial_, l, kSpaceLight, u);
            }
            here.take(isEnd ? pattern : kNotAnEnd, windowCorrelation(before, trial_, sigma));
        };
        // The end must be clearly one of its patterns: neither one of them
        // read the other way round (a symbol read backwards, whose letters
        // under blur look like others) nor a data character (a symbol cut
        // short) may match about as well.
        for (const std::uint16_t pattern : code_.endPatterns) {
            consider(pattern, end.elements, true);
            consider(reversedPattern(pattern, end.elements), end.elements, false);
        }
        for (std::uint32_t p = 0; p < code_.dataCharacters; ++p) {
            consider(code_.patterns[p], code_.elementsPerCharacter, false);
        }
        if (here.best > match.best) match = here;
    }
    return match;
}

// Matches every data pattern with a character beginning at unit `at` (the
// steps before it from known_[tail] on, the light before those `before`,
// the light where it begins `light`), each pattern blurred in turn, handing
// each pattern and its correlation to consider.
template <typename Consider>
void TwoWidthGrid::matchEach(std::size_t tail, double before, double light, double at, double ratio, double sigma,
                             bool lastData, const Consider& consider) {
    const double gap = code_.gapUnits;
    for (std::uint32_t p = 0; p < code_.dataCharacters; ++p) {
        const std::uint16_t pattern = code_.patterns[p];
        trial_.assign(known_.begin() + static_cast<std::ptrdiff_t>(tail), known_.end());
        double l = light;
        const double end = appendCharacter(trial_, l, pattern, code_.elementsPerCharacter, ratio, at);
        if (lastData) {
            stepTo(trial_, l, kSpaceLight, end);
            const double stopEnd = appendCharacter(trial_, l, stopPattern_, code_.stop.elements, ratio, end + gap);
            stepTo(trial_, l, kSpaceLight, stopEnd);
        } else {
            nextCharacterSteps(code_, l, end, trial_);
        }
        // Where characters differ in width, each is compared over the
        // widest one's units: correlations over one window compare.
        if (p == 0) {
            const double windowEnd = code_.variableCharacters() ? at + code_.widestCharacterUnits(ratio) : end;
            takeWindow(at - kCharacterMargin, windowEnd + gap + kCharacterMargin);
        }
        consider(pattern, windowCorrelation(before, trial_, sigma));
    }
}

// Matches every data pattern with a character beginning at unit `at` (the
// steps before it from known_[tail] on, the light before those `before`,
// the light where it begins `light`) through the pattern table, handing
// each pattern and its correlation to consider.
template <typename Consider>
void TwoWidthGrid::matchTabled(std::size_t tail, double before, double light, double at, double ratio, double sigma,
                               bool lastData, const Consider& consider) {
    const double end = at + code_.characterUnits(ratio);
    const double gap = code_.gapUnits;
    takeWindow(at - kCharacterMargin, end + gap + kCharacterMargin);
    if (seen_.size() < kMinWindowSamples) return;
    // What every pattern shows: the steps before, the character as one bar
    // turning to its last element's light at its end, and what follows it.
    trial_.assign(known_.begin() + static_cast<std::ptrdiff_t>(tail), known_.end());
    stepTo(trial_, light, kBarLight, at);
    light = code_.endsWithBar() ? kBarLight : kSpaceLight;
    if (lastData) {
        stepTo(trial_, light, kSpaceLight, end);
        const double stopEnd = appendCharacter(trial_, light, stopPattern_, code_.stop.elements, ratio, end + gap);
        stepTo(trial_, light, kSpaceLight, stopEnd);
    } else {
        nextCharacterSteps(code_, light, end, trial_);
    }
    blurredLights(shares_, before, trial_, sigma, units_, common_);
    double mean = 0.0;
    for (const double v : seen_) mean += v;
    mean /= static_cast<double>(seen_.size());
    double spread = 0.0;
    centred_.clear();
    for (const double v : seen_) {
        centred_.push_back(v - mean);
        spread += (v - mean) * (v - mean);
    }
    table_.tabulate(shares_, units_, at, ratio, kSharesPerDeviation / sigma, centred_, common_);
    for (std::uint32_t p = 0; p < code_.dataCharacters; ++p) consider(code_.patterns[p], table_.correlation(p, spread));
}

// Draws the characters read as clean elements between quiet zones, in the
// symbol's order.
void TwoWidthGrid::draw(double ratio, GridReading& reading) const {
    const auto wide = static_cast<std::uint32_t>(std::lround(ratio * kDrawnNarrow));
    ElementList& out = reading.elements;
    out.clear();
    out.push(Element{kDrawnQuietNarrows * kDrawnNarrow, 0, 0});
    for (std::size_t c = 0; c < bestRead_.size(); ++c) {
        if (c > 0 && code_.gapUnits > 0) out.push(Element{code_.gapUnits * kDrawnNarrow, 0, 0});
        const std::uint32_t elements = c == 0                       ? code_.start.elements
                                       : c + 1 == bestRead_.size() ? code_.stop.elements
                                                                   : code_.elementsPerCharacter;
        for (std::uint32_t e = 0; e < elements; ++e) {
            const bool isWide = ((bestRead_[c] >> (elements - 1 - e)) & 1u) != 0;
            out.push(Element{isWide ? wide : kDrawnNarrow, 0, 0});
        }
    }
    out.push(Element{kDrawnQuietNarrows * kDrawnNarrow, 0, 0});
}

}  // namespace vantry
