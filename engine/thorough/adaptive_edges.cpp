#include "engine/thorough/adaptive_edges.h"

#include <algorithm>
#include <cmath>

namespace vantry {
namespace {

// An edge must reach this fraction of the strongest slope within
// kLocalWindow samples on either side. Blur takes the most from the narrow
// elements between wide ones; a quarter keeps them, and noise in a wide bar
// or space stays below it because the edges around it are strong.
constexpr float kLocalFraction = 0.25f;
constexpr std::uint32_t kLocalWindow = 24;
// ... and this fraction of the strongest slope on the whole line, so that
// the texture of a wide quiet zone far from any edge is not cut into elements.
constexpr float kLineFraction = 0.08f;
// ... and this slope in grey levels over two samples in any case.
constexpr float kMinSlope = 3.0f;
// Lines with fewer elements hold no symbol.
constexpr std::uint32_t kMinElements = 8;
constexpr float kGreyMax = 255.0f;
// Two like edges at a line's end are a staircase when the plateau between
// them is this many times wider than the element beside the inner one (a
// symbol's widest element is four narrow ones), and the weaker is at least
// this fraction of the stronger: the step from a grey label onto white paper
// is several times a blurred narrow bar's edge, a ripple is weaker still.
constexpr double kStaircaseRatio = 5.0;
constexpr float kStaircaseStrength = 0.15f;
// A plateau as light as the symbol's spaces is a quiet zone when it is at
// least this many times wider than the bar beside it (narrower, it is a
// blurred narrow space inside a merged bar).
constexpr double kLightPlateauRatio = 2.0;
// ... and its level lies this far from the bar's towards the spaces'.
constexpr float kLightPlateauLevel = 0.75f;
// A plateau's level is measured this many samples inside its edges, clear
// of their blur.
constexpr double kPlateauMargin = 2.0;
// Samples of a line's end element searched for its lightest, beside its edge.
constexpr std::size_t kQuietZoneReach = 8;

// Offset of the vertex of the parabola through (-1, a), (0, b), (1, c).
double vertexOffset(float a, float b, float c) {
    const double denominator = static_cast<double>(a) - 2.0 * b + c;
    if (denominator == 0.0) return 0.0;
    return std::clamp(0.5 * (a - c) / denominator, -0.5, 0.5);
}

}  // namespace

void AdaptiveEdges::differentiate(const std::vector<float>& profile, bool inverted) {
    const std::size_t n = profile.size();
    slope_.assign(n, 0.0f);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const float d = profile[i + 1] - profile[i - 1];
        slope_[i] = inverted ? -d : d;
    }
    // The strongest rising and the strongest falling slope within the window
    // around each sample, from running maxima over blocks (two passes,
    // linear in n). Each edge is measured against edges of its own
    // direction: the one big step from a dark surround onto a label must not
    // silence the label's own rise and the symbol's first bar beside it.
    risingStrength_.resize(n);
    fallingStrength_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        risingStrength_[i] = std::max(slope_[i], 0.0f);
        fallingStrength_[i] = std::max(-slope_[i], 0.0f);
    }
    runningMax(risingStrength_, risingMax_);
    runningMax(fallingStrength_, fallingMax_);
}

// localMax[i] receives the largest of strength within kLocalWindow samples
// of i: the maximum from the window's low end to the end of its block, and
// from the start of the next block to the window's high end. A window spans
// one block length, so it meets at most two blocks.
void AdaptiveEdges::runningMax(const std::vector<float>& strength, std::vector<float>& localMax) {
    const std::size_t n = strength.size();
    const std::size_t span = 2 * kLocalWindow + 1;
    forward_.resize(n);
    backward_.resize(n);
    for (std::size_t block = 0; block < n; block += span) {
        const std::size_t blockEnd = std::min(n, block + span);
        float m = strength[block];
        forward_[block] = m;
        for (std::size_t i = block + 1; i < blockEnd; ++i) {
            m = std::max(m, strength[i]);
            forward_[i] = m;
        }
        m = strength[blockEnd - 1];
        backward_[blockEnd - 1] = m;
        for (std::size_t k = blockEnd - 1; k-- > block;) {
            m = std::max(m, strength[k]);
            backward_[k] = m;
        }
    }
    localMax.resize(n);
    // Windows cut by the profile's ends, and between them the whole ones,
    // in a loop free of clipping.
    const std::size_t window = kLocalWindow;
    const std::size_t whole = std::min(n, window);
    const std::size_t wholeEnd = n > window ? std::max(whole, n - window) : whole;
    const auto clipped = [&](std::size_t i) {
        const std::size_t low = i >= window ? i - window : 0;
        const std::size_t high = std::min(n - 1, i + window);
        localMax[i] = std::max(backward_[low], forward_[high]);
    };
    for (std::size_t i = 0; i < whole; ++i) clipped(i);
    const float* back = backward_.data();
    const float* ahead = forward_.data() + 2 * window;
    float* out = localMax.data();
    for (std::size_t i = whole; i < wholeEnd; ++i) out[i] = std::max(back[i - window], ahead[i - window]);
    for (std::size_t i = wholeEnd; i < n; ++i) clipped(i);
}

void AdaptiveEdges::findCandidates() {
    candidates_.clear();
    const std::size_t n = slope_.size();
    if (n < 3) return;
    float lineMax = 0.0f;
    for (const float d : slope_) lineMax = std::max(lineMax, std::fabs(d));
    const float floor = std::max(kMinSlope, kLineFraction * std::min(lineMax, kGreyMax));
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const float d = slope_[i];
        const float a = std::fabs(d);
        if (a < floor || a < kLocalFraction * (d > 0 ? risingMax_[i] : fallingMax_[i])) continue;
        // A local extreme of the slope; on a plateau only its first sample.
        const bool peak = d > 0 ? (d > slope_[i - 1] && d >= slope_[i + 1])
                                : (d < slope_[i - 1] && d <= slope_[i + 1]);
        if (!peak) continue;
        const double position = static_cast<double>(i) + vertexOffset(slope_[i - 1], d, slope_[i + 1]);
        candidates_.push_back(Edge{position, a, d > 0});
    }
}

// The mean of the profile over [from, to], and its darkest and lightest
// samples there, light high whatever the symbol's polarity.
float AdaptiveEdges::meanOver(double from, double to) const {
    const auto [a, b] = sampleRange(from, to);
    float sum = 0.0f;
    for (std::size_t i = a; i <= b; ++i) sum += light(i);
    return sum / static_cast<float>(b - a + 1);
}

float AdaptiveEdges::darkestOver(double from, double to) const {
    const auto [a, b] = sampleRange(from, to);
    float darkest = light(a);
    for (std::size_t i = a; i <= b; ++i) darkest = std::min(darkest, light(i));
    return darkest;
}

float AdaptiveEdges::lightestOver(double from, double to) const {
    const auto [a, b] = sampleRange(from, to);
    float lightest = light(a);
    for (std::size_t i = a; i <= b; ++i) lightest = std::max(lightest, light(i));
    return lightest;
}

std::pair<std::size_t, std::size_t> AdaptiveEdges::sampleRange(double from, double to) const {
    const double last = static_cast<double>(profile_->size() - 1);
    const auto a = static_cast<std::size_t>(std::clamp(std::ceil(from), 0.0, last));
    const auto b = static_cast<std::size_t>(std::clamp(std::floor(to), 0.0, last));
    return {a, std::max(a, b)};
}

// Whether a plateau between two like edges is light: about as light as the
// symbol's spaces, so a quiet zone on a grey label and not part of the bar
// beside it (blurred narrow bars and spaces merge into a mid grey).
bool AdaptiveEdges::plateauIsLight(double from, double to, float bar, float space) const {
    if (to - from <= 2.0 * kPlateauMargin || space <= bar) return false;
    return meanOver(from + kPlateauMargin, to - kPlateauMargin) >= bar + kLightPlateauLevel * (space - bar);
}

// Edges must alternate; of two neighbours that rise (or fall) alike, the
// weaker is a ripple on the stronger one's flank, unless the two are a
// staircase at the end of the line: a plateau of another grey between the
// symbol and the line's end (the border of a label, a picture on a lighter
// ground). There the inner edge is the symbol's own, even when the step onto
// the plateau is the stronger: when the plateau is much wider than the
// element beside the inner edge, or as light as the symbol's spaces.
void AdaptiveEdges::keepAlternating() {
    edges_.clear();
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        const Edge& edge = candidates_[i];
        if (edges_.empty() || edges_.back().rising != edge.rising) {
            edges_.push_back(edge);
            continue;
        }
        Edge& previous = edges_.back();
        const double plateau = edge.position - previous.position;
        const bool previousIsFirst = edges_.size() == 1;
        const bool edgeIsLast = i + 1 == candidates_.size();
        const bool nextAlternates = !edgeIsLast && candidates_[i + 1].rising != edge.rising;
        const float weaker = std::min(edge.strength, previous.strength);
        const float stronger = std::max(edge.strength, previous.strength);
        const bool strongEnough = weaker >= kStaircaseStrength * stronger;
        if (previousIsFirst && nextAlternates && strongEnough) {
            // Falling twice into the first bar: is the plateau the quiet zone?
            const double barEnd = candidates_[i + 1].position;
            const double spaceEnd = i + 2 < candidates_.size() ? candidates_[i + 2].position : barEnd + plateau;
            const bool wide = plateau >= kStaircaseRatio * (barEnd - edge.position);
            const bool light = !edge.rising && plateau >= kLightPlateauRatio * (barEnd - edge.position) &&
                               plateauIsLight(previous.position, edge.position,
                                                              darkestOver(edge.position, barEnd),
                                                              lightestOver(barEnd, spaceEnd));
            if (wide || light) {
                previous = edge;  // keep the inner edge
                continue;
            }
        }
        if (edgeIsLast && edges_.size() >= 2 && strongEnough) {
            // Rising twice out of the last bar: is the plateau the quiet zone?
            const double barStart = edges_[edges_.size() - 2].position;
            const double spaceStart = edges_.size() >= 3 ? edges_[edges_.size() - 3].position : barStart - plateau;
            const bool wide = plateau >= kStaircaseRatio * (previous.position - barStart);
            const bool light = edge.rising && plateau >= kLightPlateauRatio * (previous.position - barStart) &&
                               plateauIsLight(previous.position, edge.position,
                                                             darkestOver(barStart, previous.position),
                                                             lightestOver(spaceStart, barStart));
            if (wide || light) continue;  // the inner edge stays
        }
        if (edge.strength > previous.strength) previous = edge;
    }
}

void AdaptiveEdges::moveToMidLevel(const std::vector<float>& profile, bool inverted) {
    const std::size_t n = profile.size();
    const auto value = [&](std::size_t i) { return inverted ? -profile[i] : profile[i]; };
    // The extreme of each element between consecutive edges: the darkest
    // sample of a bar, the lightest of a space.
    // The first and last elements (quiet zones) are searched only near their
    // one edge: far from it, uneven light sets a level the edge never sees.
    std::vector<std::size_t> extremes(edges_.size() + 1);
    for (std::size_t k = 0; k <= edges_.size(); ++k) {
        std::size_t from = k == 0 ? 0 : static_cast<std::size_t>(edges_[k - 1].position);
        std::size_t to = k == edges_.size() ? n - 1 : static_cast<std::size_t>(edges_[k].position + 1.0);
        if (k == 0 && to > kQuietZoneReach) from = to - kQuietZoneReach;
        if (k == edges_.size()) to = std::min(to, from + kQuietZoneReach);
        // The element before a rising edge is dark.
        const bool dark = k < edges_.size() ? edges_[k].rising : !edges_[k - 1].rising;
        std::size_t best = from;
        for (std::size_t i = from; i <= std::min(to, n - 1); ++i) {
            if (dark ? value(i) < value(best) : value(i) > value(best)) best = i;
        }
        extremes[k] = best;
    }
    for (std::size_t k = 0; k < edges_.size(); ++k) {
        const std::size_t a = extremes[k];
        const std::size_t b = extremes[k + 1];
        if (b <= a + 1) continue;
        const float level = 0.5f * (value(a) + value(b));
        for (std::size_t i = a; i < b; ++i) {
            const float p = value(i);
            const float q = value(i + 1);
            if ((p - level) * (q - level) <= 0.0f && p != q) {
                edges_[k].position = static_cast<double>(i) + (level - p) / (q - p);
                break;
            }
        }
    }
}

bool AdaptiveEdges::extract(const std::vector<float>& profile, bool inverted, ElementList& elements,
                            std::vector<double>& starts, bool midLevel) {
    elements.clear();
    starts.clear();
    if (profile.size() < 3) return false;
    profile_ = &profile;
    inverted_ = inverted;
    differentiate(profile, inverted);
    findCandidates();
    keepAlternating();
    if (edges_.empty()) return false;
    if (midLevel) moveToMidLevel(profile, inverted);

    // Element 0 is light: a line that starts on a bar gets an empty one.
    starts.push_back(0.0);
    if (edges_.front().rising) starts.push_back(0.0);
    for (const Edge& edge : edges_) starts.push_back(edge.position);
    starts.push_back(static_cast<double>(profile.size() - 1));

    elements.reserve(static_cast<std::uint32_t>(starts.size()));
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        const double width = (starts[i + 1] - starts[i]) * kWidthUnitsPerSample;
        elements.push(Element{roundWidth(std::max(width, 0.0)), 0, 0});
    }
    return elements.count() >= kMinElements;
}

}  // namespace vantry
