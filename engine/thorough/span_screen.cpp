#include "engine/thorough/span_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/thorough/end_bars.h"

namespace vantry {
namespace {

// A quiet zone's light is taken over the middle of its light element, from
// and to these fractions of its width, and not at all where the image
// border leaves fewer samples of it than this.
constexpr double kPaperFrom = 0.25;
constexpr double kPaperTo = 0.75;
constexpr double kMinPaperSamples = 2.0;
constexpr double kUnseenPaper = -1.0;
// A symbol of balanced characters, half ink, is at least this dark a share
// of its paper's light above its darkest sample: a half at best, less where
// noise deepens the darkest sample or light falls off across the symbol.
constexpr double kLeastDarkShare = 0.35;
// The end fits move a symbol's ends by a unit or so, besides the narrow
// elements blur washes out beyond them, and the counts tried allow for a
// tenth more or less than the ends' narrow width: the counts a span may
// hold are taken from a quarter fewer units to a quarter more.
constexpr double kUnitsSlack = 0.25;
// The characters' mean lights lie within this share of the ink's darkness
// of each other (see balanced) on some rough grid of the span: more loosely
// than on a fitted one, its ends and ratio being unfitted.
constexpr double kMostRoughSpread = 0.2;
constexpr double kNoShare = 1e300;
// The rough grids take the ends' washed out narrow elements in pairs, a bar
// and a space: a unit from the truth at most, which the balance bears.
constexpr double kHiddenStep = 2.0;

}  // namespace

void SpanScreen::setLine(const std::vector<float>& profile, const std::vector<double>& starts) {
    sums_.assign(profile);
    starts_ = &starts;
    lastSample_ = static_cast<double>(profile.size()) - 1.0;
    const std::size_t elements = starts.size() - 1;
    elementDarkest_.assign(elements, 0.0);
    elementLightest_.assign(elements, 0.0);
    for (std::size_t e = 0; e < elements; ++e) {
        const double from = std::clamp(std::ceil(starts[e]), 0.0, lastSample_);
        const double to = std::clamp(std::floor(starts[e + 1]), from, lastSample_);
        double darkest = profile[static_cast<std::size_t>(from)];
        double lightest = darkest;
        for (auto x = static_cast<std::size_t>(from) + 1; x <= static_cast<std::size_t>(to); ++x) {
            darkest = std::min<double>(darkest, profile[x]);
            lightest = std::max<double>(lightest, profile[x]);
        }
        elementDarkest_[e] = darkest;
        elementLightest_[e] = lightest;
    }
}

// The light of the quiet zone beside an end bar, over the middle of the
// light element there; unseen (negative) where too little of it is left.
double SpanScreen::paperBeside(std::size_t bar, bool head) const {
    const std::size_t quiet = head != reversed_ ? bar - 1 : bar + 1;
    const double from = (*starts_)[quiet] + kPaperFrom * widthOf(quiet);
    const double to = (*starts_)[quiet] + kPaperTo * widthOf(quiet);
    if (to - from < kMinPaperSamples) return kUnseenPaper;
    return sums_.mean(from, to);
}

void SpanScreen::beginAt(const End& head, std::size_t farthest) {
    head_ = head;
    headPaper_ = paperBeside(head.bar, true);
    widest_.clear();
    darkest_.clear();
    lightest_.clear();
    const auto elements = static_cast<std::ptrdiff_t>(elementDarkest_.size());
    const std::ptrdiff_t step = reversed_ ? -1 : 1;
    double widest = 0.0;
    double darkest = elementDarkest_[head.bar];
    double lightest = elementLightest_[head.bar];
    const auto last = static_cast<std::ptrdiff_t>(farthest) + step;
    for (auto e = static_cast<std::ptrdiff_t>(head.bar); e >= 0 && e < elements && e != last; e += step) {
        const auto i = static_cast<std::size_t>(e);
        widest = std::max(widest, widthOf(i));
        darkest = std::min(darkest, elementDarkest_[i]);
        lightest = std::max(lightest, elementLightest_[i]);
        widest_.push_back(widest);
        darkest_.push_back(darkest);
        lightest_.push_back(lightest);
    }
}

// Whether some narrow width lets the span hold a symbol: one its quiet zones
// allow and its widest element needs, at which its length gives a count of
// characters (three data characters at least) whose elements the line,
// blur merging them or noise splitting a few, could show as its own.
bool SpanScreen::fitsGeometry(const End& tail, std::size_t distance, Narrow& narrow, Counts& counts) const {
    const double length = tail.edge - head_.edge;
    if (length <= 0.0) return false;
    // The shortest symbol, its ends washed out, spans this many units at least.
    const double hidden = code_.start.hiddenUnits + code_.stop.hiddenUnits;
    const double shortest = (1.0 - kUnitsSlack) * code_.symbolUnits(code_.minCharacters, code_.leastRatio) - hidden;
    const double mostNarrow = std::min({head_.mostNarrow, tail.mostNarrow, length / shortest});
    const double leastNarrow = std::max(kMinModuleSamples, widest_[distance] / code_.mostMergedUnits);
    if (leastNarrow > mostNarrow) return false;
    narrow = {leastNarrow, mostNarrow};
    const double fewestUnits = (1.0 - kUnitsSlack) * length / mostNarrow;
    const double mostUnits = (1.0 + kUnitsSlack) * (length / leastNarrow + hidden);
    const auto count = static_cast<double>(distance + 1);
    const double fewest = std::max({static_cast<double>(code_.minCharacters),
                                    std::ceil(code_.widestCharactersIn(fewestUnits, code_.mostRatio)),
                                    std::ceil(code_.charactersOf(count - kExtraElements))});
    const double most = std::min(std::floor(code_.charactersIn(mostUnits, code_.leastRatio)),
                                 std::floor(code_.charactersOf(count * kMergedElementsDivisor)));
    counts = {fewest, most};
    return fewest <= most;
}

// Whether some grid of the counts the span may hold, its ends where the
// line's edges put them or as far out as blur washes an end pattern, has
// balanced characters: the grid is rough, the ratio the middle of the
// printed range and the ends unfitted, but a character's mean light moves
// little for a unit's misplacement.
bool SpanScreen::balancedSomewhere(const End& tail, const Counts& counts, const Narrow& allowed,
                                   const Light& light) const {
    const double length = tail.edge - head_.edge;
    const double ratio = 0.5 * (code_.leastRatio + code_.mostRatio);
    for (double k = counts.fewest; k <= counts.most; k += 1.0) {
        const auto characters = static_cast<std::uint32_t>(k);
        const double units = code_.symbolUnits(characters, ratio);
        for (double startHidden = 0.0; startHidden <= code_.start.hiddenUnits; startHidden += kHiddenStep) {
            for (double stopHidden = 0.0; stopHidden <= code_.stop.hiddenUnits; stopHidden += kHiddenStep) {
                const double narrow = length / (units - startHidden - stopHidden);
                if (narrow < allowed.least || narrow > allowed.most) continue;
                const double origin = head_.edge - startHidden * narrow;
                if (balanced(light, origin, narrow, characters, ratio, kMostRoughSpread)) return true;
            }
        }
    }
    return false;
}

bool SpanScreen::balanced(const Light& light, double origin, double narrow, std::uint32_t characters, double ratio,
                          double mostSpread) const {
    const double width = code_.characterUnits(ratio);
    const double stride = code_.strideUnits(ratio);
    const double units = code_.symbolUnits(characters, ratio);
    const double most = mostSpread * (1.0 - light.darkest / light.paper);
    double darkest = kNoShare;
    double lightest = -kNoShare;
    double u = code_.start.units(ratio) + code_.gapUnits;
    for (std::uint32_t c = 1; c + 1 < characters && lightest - darkest <= most; ++c) {
        const double along = (u + 0.5 * width) / units;
        const double paper = light.headPaper + along * (light.tailPaper - light.headPaper);
        const double share = mean(origin + u * narrow, origin + (u + width) * narrow) / paper;
        darkest = std::min(darkest, share);
        lightest = std::max(lightest, share);
        u += stride;
    }
    return lightest - darkest <= most;
}

// Balanced characters are half bar and half space, so that whatever the
// blur the symbol's mean light lies halfway between its paper and its ink;
// other codes screened (Codabar's) are about as dark or darker, and are not
// screened for balance.
// Its paper is its quiet zones' light (or, where the image border hides
// both, its own lightest sample), its ink no lighter than its darkest.
bool SpanScreen::admits(const End& tail, Light& light, Narrow& narrow) const {
    const auto distance = static_cast<std::size_t>(
        std::abs(static_cast<std::ptrdiff_t>(tail.bar) - static_cast<std::ptrdiff_t>(head_.bar)));
    Counts counts;
    if (distance >= widest_.size() || !fitsGeometry(tail, distance, narrow, counts)) return false;
    const double tailPaper = paperBeside(tail.bar, false);
    const bool headSeen = headPaper_ >= 0.0;
    const bool tailSeen = tailPaper >= 0.0;
    light.headPaper = headSeen ? headPaper_ : tailSeen ? tailPaper : lightest_[distance];
    light.tailPaper = tailSeen ? tailPaper : light.headPaper;
    light.paper = 0.5 * (light.headPaper + light.tailPaper);
    light.darkest = darkest_[distance];
    const double ink = light.paper - light.darkest;
    if (ink <= 0.0) return false;
    if (light.paper - mean(head_.edge, tail.edge) < kLeastDarkShare * ink) return false;
    return !code_.balancedCharacters() || balancedSomewhere(tail, counts, narrow, light);
}

}  // namespace vantry
