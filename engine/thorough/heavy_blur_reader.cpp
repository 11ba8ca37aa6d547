#include "engine/thorough/heavy_blur_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/symbologies/ean_upc_tables.h"
#include "engine/thorough/ean_grid_layout.h"

namespace vantry {

using namespace ean_grid;

namespace {

constexpr std::uint32_t kModules = ean::kEan13Modules;
constexpr std::int32_t kReach = kHeavyBlurReach;
// The left half's light is fitted over the start guard, its six digits and
// the middle guard's first two modules; the right half's over the rest.
constexpr std::uint32_t kHalfSplit = ean::kGuardModules + ean::kEan13HalfDigits * kDigitModules + 2;
static_assert(kHalfSplit == 47);
// The blur must not carry one digit's light past the middle guard into the
// other half's first digit, nor past a neighbouring digit: then a digit's
// modelled light depends on the digits beside it alone.
static_assert(kHeavyBlurReach <= static_cast<std::int32_t>(ean::kMiddleGuardModules));
static_assert(kHeavyBlurReach < static_cast<std::int32_t>(kDigitModules));

// The first look keeps this many readings at each digit, under the blur
// kHeavyBlurs[kFirstLookBlur]; its best reading must leave at most this
// fraction of the modules' spread unexplained.
constexpr std::size_t kFirstLookBeam = 8;
constexpr std::size_t kFirstLookBlur = 2;
constexpr double kMaxFirstLook = 0.2;
// While it grows its readings, the first look drops those that leave more
// than this fraction of the spread of the modules modelled so far
// unexplained: on print and texture all are gone within a few digits.
constexpr double kFirstLookSoFar = 0.35;
// Readings kept at each digit. The true one is seldom below the first few
// dozen once its digit's light is modelled; the rest are there to find the
// runner-up it must beat.
constexpr std::size_t kBeamWidth = 128;

// A reading is taken when its modelled light correlates with the sampled
// modules at least this well in both halves...
constexpr double kMinHalfCorrelation = 0.9;
// ...and every other reading whose parity pattern and check digit hold
// lies at least this far behind it, in units of the best reading's mean
// squared distance per module. Noise alone would seldom close a gap of a
// few units; the rest is for what the model misses (a grid a fraction of
// a module off, blur that is not quite Gaussian, JPEG), which in renders
// of deviations up to a module and a half made wrong readings lead by up
// to 18 units.
constexpr double kMinMargin = 20.0;
// The best reading whose parity pattern and check digit hold may fit worse
// than the best of all by no more than this, in the same units: noise makes
// a reading that breaks them fit a little better now and then (by up to 1.5
// in 99 of 100 lines of the renders), a symbol whose check digit is wrong
// (or misread everywhere) by tens.
constexpr double kMaxForcedGap = 4.0;
// Readings are dropped while they are grown once their distance exceeds
// this fraction of the sampled modules' spread (the sum of both halves'
// squared deviations from their means). A reading that is taken has at
// most 1 - kMinHalfCorrelation^2 = 0.19 of it, and any reading within
// kMinMargin of it at most 1 + kMinMargin / 91 times that, 0.23: this
// leaves room for the halves' spreads differing either way round.
constexpr double kDropFraction = 0.3;
static_assert(kDropFraction > (1.0 - kMinHalfCorrelation * kMinHalfCorrelation) * 1.25);
// Fitted per half: a gain and an offset.
constexpr double kFittedPerHalf = 2.0;

// The EAN-13 and UPC-A layout, and a quiet zone after it as long as the
// blur reaches, so that the last modules' light is modelled too.
constexpr const Layout& kLayout = kLayouts[0];
static_assert(kLayout.modules == kModules && kLayout.pieceCount == 15);

bool barAt(const std::array<std::uint64_t, 2>& bars, std::int64_t m) {
    if (m < 0 || m >= kModules) return false;
    return ((bars[static_cast<std::size_t>(m) >> 6] >> (static_cast<std::uint32_t>(m) & 63)) & 1) != 0;
}

void setBar(std::array<std::uint64_t, 2>& bars, std::uint32_t m) { bars[m >> 6] |= std::uint64_t{1} << (m & 63); }

double lightAt(const std::array<std::uint64_t, 2>& bars, std::int64_t m) {
    return barAt(bars, m) ? kBarLight : kSpaceLight;
}

// The squared distance left after fitting a gain and an offset: of n
// sampled values with sum s and sum of squares ss, to modelled values with
// sums e, ee and products es. A fit that would need light and dark swapped
// explains nothing.
double distance(double n, double s, double ss, double e, double ee, double es) {
    if (n <= 0.0) return 0.0;
    const double syy = ss - s * s / n;
    const double sxx = ee - e * e / n;
    const double sxy = es - e * s / n;
    if (sxx <= 1e-12 || sxy <= 0.0) return syy;
    return std::max(0.0, syy - sxy * sxy / sxx);
}

// One piece's possible modules: a guard's, or each pattern a digit may have.
struct Candidate {
    DigitBits bits = 0;
    bool evenParity = false;
};

std::uint32_t candidatesOf(const Piece& piece, bool evenAllowed, std::array<Candidate, 20>& out) {
    if (piece.kind == PieceKind::Guard) {
        out[0] = {piece.bits, false};
        return 1;
    }
    std::uint32_t n = 0;
    for (const DigitBits a : kSetA) {
        if (piece.kind == PieceKind::RightDigit) {
            out[n++] = {complement(a), false};
            continue;
        }
        out[n++] = {a, false};
        if (evenAllowed) out[n++] = {reversed(complement(a)), true};
    }
    return n;
}

// Whether the first `count` left digits' number sets may begin a parity
// pattern of the symbologies looked for.
bool parityPrefixAllowed(std::uint8_t parity, std::uint32_t count, std::uint32_t mask) {
    const std::uint32_t shift = ean::kEan13HalfDigits - count;
    if ((mask & SYM_UPCA) != 0 && parity == 0) return true;
    if ((mask & SYM_EAN13) == 0) return false;
    return std::any_of(kLeadingDigitParities.begin(), kLeadingDigitParities.end(),
                       [&](ParityPattern p) { return (p >> shift) == parity; });
}

// The light a reading's modules show under weights, in symbol order.
template <class Weights>
void modelLight(const std::array<std::uint64_t, 2>& bars, const Weights& weights, double* out) {
    for (std::uint32_t m = 0; m < kModules; ++m) {
        double e = 0.0;
        for (std::int32_t k = -kReach; k <= kReach; ++k) {
            e += weights[static_cast<std::size_t>(k + kReach)] * lightAt(bars, static_cast<std::int64_t>(m) + k);
        }
        out[m] = e;
    }
}

}  // namespace

HeavyBlurReader::HeavyBlurReader() {
    for (std::size_t i = 0; i < kHeavyBlurs.size(); ++i) weights_[i] = reachWeights<kHeavyBlurReach>(kHeavyBlurs[i]);
    beam_.reserve(kBeamWidth);
    next_.reserve(kBeamWidth * 2 * kSetA.size());
}

bool HeavyBlurReader::read(const std::vector<double>& modules, std::uint32_t mask, std::vector<std::uint8_t>& bars,
                           double& fit) {
    if (modules.size() != kModules || (mask & (SYM_EAN13 | SYM_UPCA)) == 0) return false;
    finished_.clear();
    struct Found {
        Scored scored;
        std::size_t blur = 0;
        double anyCost = 0.0;  // of the best reading, valid or not, under the same blur and way round
    };
    Found best;
    best.scored.cost = std::numeric_limits<double>::infinity();
    // The first look: a narrow search under a middling blur either way
    // round. Where not even the best reading, valid or not, follows the
    // modules closely, no search will; print and texture end here.
    double firstLook = std::numeric_limits<double>::infinity();
    for (const bool reversedSymbol : {false, true}) {
        seen_.assign(modules.begin(), modules.end());
        if (reversedSymbol) std::reverse(seen_.begin(), seen_.end());
        firstLook = std::min(firstLook, search(weights_[kFirstLookBlur], reversedSymbol, mask, kFirstLookBeam, false) / spread());
    }
    if (firstLook > kMaxFirstLook) return false;
    for (const bool reversedSymbol : {false, true}) {
        seen_.assign(modules.begin(), modules.end());
        if (reversedSymbol) std::reverse(seen_.begin(), seen_.end());
        for (std::size_t b = 0; b < weights_.size(); ++b) {
            const std::size_t before = finished_.size();
            const double anyCost = search(weights_[b], reversedSymbol, mask, kBeamWidth, true);
            for (std::size_t i = before; i < finished_.size(); ++i) {
                if (finished_[i].cost < best.scored.cost) best = {finished_[i], b, anyCost};
            }
        }
    }
    if (!std::isfinite(best.scored.cost)) return false;
    double runnerUp = std::numeric_limits<double>::infinity();
    for (const Scored& s : finished_) {
        if (s.bars == best.scored.bars && s.reversed == best.scored.reversed) continue;
        runnerUp = std::min(runnerUp, s.cost);
    }
    const double perModule = best.scored.cost / (kModules - 2 * kFittedPerHalf);
    if (runnerUp - best.scored.cost < kMinMargin * perModule) return false;
    // The check digit must hold for what the modules show, not be forced on
    // them: where a reading that breaks it fits clearly better, the symbol
    // is misread or misprinted, and the best reading that holds is only the
    // nearest number that happens to.
    if (best.scored.cost - best.anyCost > kMaxForcedGap * perModule) return false;
    // A reading that fits best under the widest blur tried may fit better
    // still under a wider one: the grid or the model is off, and the widest
    // blur hides it best. Such readings serve only as runners-up.
    if (best.blur + 1 == kHeavyBlurs.size()) return false;

    // The best reading's light as modelled, against the sampled modules, half by half.
    seen_.assign(modules.begin(), modules.end());
    if (best.scored.reversed) std::reverse(seen_.begin(), seen_.end());
    std::array<double, kModules> modelled{};
    modelLight(best.scored.bars, weights_[best.blur], modelled.data());
    const double left = correlation(seen_.data(), modelled.data(), kHalfSplit);
    const double right = correlation(seen_.data() + kHalfSplit, modelled.data() + kHalfSplit, kModules - kHalfSplit);
    fit = std::min(left, right);
    if (fit < kMinHalfCorrelation) return false;

    bars.resize(kModules);
    for (std::uint32_t m = 0; m < kModules; ++m) bars[m] = barAt(best.scored.bars, m) ? 1 : 0;
    if (best.scored.reversed) std::reverse(bars.begin(), bars.end());
    return true;
}

// Grows readings piece by piece over seen_ under one blur; the finished ones
// whose parity pattern and check digit hold go to finished_. Returns the
// distance of the best finished reading, whether they hold or not.
// The sum of both halves' squared deviations of seen_ from their means.
double HeavyBlurReader::spread() const {
    const auto deviations = [&](std::uint32_t from, std::uint32_t to) {
        double sum = 0.0, squares = 0.0;
        for (std::uint32_t m = from; m < to; ++m) {
            sum += seen_[m];
            squares += seen_[m] * seen_[m];
        }
        return squares - sum * sum / (to - from);
    };
    return deviations(0, kHalfSplit) + deviations(kHalfSplit, kModules);
}

double HeavyBlurReader::search(const Weights& weights, bool reversedSymbol, std::uint32_t mask, std::size_t beamWidth,
                               bool keep) {
    // Running sums of the sampled light, for each half's fit.
    std::array<double, kModules + 1> sumS{};
    std::array<double, kModules + 1> sumSS{};
    for (std::uint32_t m = 0; m < kModules; ++m) {
        sumS[m + 1] = sumS[m] + seen_[m];
        sumSS[m + 1] = sumSS[m] + seen_[m] * seen_[m];
    }
    const auto deviations = [&](std::uint32_t from, std::uint32_t to) {
        if (to <= from) return 0.0;
        const double sum = sumS[to] - sumS[from];
        return sumSS[to] - sumSS[from] - sum * sum / static_cast<double>(to - from);
    };
    const auto halfDistance = [&](const Hypothesis& h, std::uint32_t from, std::uint32_t to) {
        const auto n = static_cast<double>(to - from);
        return distance(n, sumS[to] - sumS[from], sumSS[to] - sumSS[from], h.sumE, h.sumEE, h.sumES);
    };
    const bool evenAllowed = (mask & SYM_EAN13) != 0;
    // A reading whose distance so far exceeds this can be dropped: the
    // distance only grows as modules are added, and it could neither be
    // taken (both halves' correlations at least kMinHalfCorrelation leave at
    // most 1 - r^2 of the spread) nor come close enough to the best to
    // matter as its runner-up. On print and texture no reading stays below
    // it for long, and the search ends early.
    // The first look needs its best reading alone, below kMaxFirstLook.
    const double dropAbove = (keep ? kDropFraction : kMaxFirstLook) * spread();

    beam_.assign(1, Hypothesis{});
    std::uint32_t at = 0;         // modules placed
    std::uint32_t modelled = 0;   // modules whose light is modelled: all within reach placed
    std::uint32_t leftDigits = 0;
    std::array<Candidate, 20> candidates{};
    // The light each candidate's modules give the modules modelled with it,
    // and what the modules placed before give them, per reading.
    std::array<std::array<double, kDigitModules + kReach>, 20> carried{};
    std::array<double, kDigitModules + kReach> before{};
    // The layout's pieces, then a quiet zone as long as the blur reaches.
    for (std::uint32_t p = 0; p <= kLayout.pieceCount; ++p) {
        const bool quiet = p == kLayout.pieceCount;
        const Piece piece = quiet ? guard(0, static_cast<std::uint8_t>(kReach)) : kLayout.pieces[p];
        const std::uint32_t count = candidatesOf(piece, evenAllowed, candidates);
        const std::uint32_t length = piece.length;
        const std::uint32_t modelTo =
            std::min<std::uint32_t>(kModules, at + length >= static_cast<std::uint32_t>(kReach) ? at + length - kReach : 0);
        const std::uint32_t span = modelTo > modelled ? modelTo - modelled : 0;
        for (std::uint32_t c = 0; c < count; ++c) {
            for (std::uint32_t j = 0; j < span; ++j) {
                const std::int64_t m = modelled + j;
                double e = 0.0;
                for (std::uint32_t i = 0; i < length; ++i) {
                    const std::int64_t k = static_cast<std::int64_t>(at + i) - m;
                    if (k < -kReach || k > kReach) continue;
                    const double light = patternBar(candidates[c].bits, length, i) ? kBarLight : kSpaceLight;
                    e += weights[static_cast<std::size_t>(k + kReach)] * light;
                }
                carried[c][j] = e;
            }
        }
        const bool leftDigit = piece.kind == PieceKind::LeftDigit;
        // The first look drops a reading as soon as it leaves much of the
        // spread of the modules modelled so far unexplained.
        const double lookAbove =
            kFirstLookSoFar * (modelTo > kHalfSplit ? deviations(0, kHalfSplit) + deviations(kHalfSplit, modelTo)
                                                    : deviations(0, modelTo));
        next_.clear();
        for (const Hypothesis& h : beam_) {
            // The light the modules placed before (and the quiet zone
            // before the symbol) give the modules modelled now.
            for (std::uint32_t j = 0; j < span; ++j) {
                const std::int64_t m = modelled + j;
                double e = 0.0;
                for (std::int64_t k = -kReach; m + k < static_cast<std::int64_t>(at) && k <= kReach; ++k) {
                    e += weights[static_cast<std::size_t>(k + kReach)] * lightAt(h.bars, m + k);
                }
                before[j] = e;
            }
            for (std::uint32_t c = 0; c < count; ++c) {
                Hypothesis n = h;
                if (leftDigit) {
                    n.parity = withNextParity(h.parity, candidates[c].evenParity);
                    if (!parityPrefixAllowed(n.parity, leftDigits + 1, mask)) continue;
                }
                if (!quiet) {
                    for (std::uint32_t i = 0; i < length; ++i) {
                        if (patternBar(candidates[c].bits, length, i)) setBar(n.bars, at + i);
                    }
                }
                for (std::uint32_t j = 0; j < span; ++j) {
                    const std::uint32_t m = modelled + j;
                    if (m == kHalfSplit) {
                        n.done = halfDistance(n, 0, kHalfSplit);
                        n.sumE = n.sumEE = n.sumES = 0.0;
                    }
                    const double e = before[j] + carried[c][j];
                    n.sumE += e;
                    n.sumEE += e * e;
                    n.sumES += e * seen_[m];
                }
                n.cost = modelTo > kHalfSplit ? n.done + halfDistance(n, kHalfSplit, modelTo)
                                              : halfDistance(n, 0, modelTo);
                if (n.cost <= dropAbove && (keep || n.cost <= lookAbove)) next_.push_back(n);
            }
        }
        if (leftDigit) ++leftDigits;
        if (next_.empty()) return std::numeric_limits<double>::infinity();
        if (next_.size() > beamWidth) {
            std::nth_element(next_.begin(), next_.begin() + static_cast<std::ptrdiff_t>(beamWidth), next_.end(),
                             [](const Hypothesis& a, const Hypothesis& b) { return a.cost < b.cost; });
            next_.resize(beamWidth);
        }
        beam_.swap(next_);
        at += quiet ? 0 : length;
        modelled = std::max(modelled, modelTo);
    }
    double anyCost = std::numeric_limits<double>::infinity();
    for (const Hypothesis& h : beam_) {
        anyCost = std::min(anyCost, h.cost);
        if (keep && valid(h, mask)) finished_.push_back({h.bars, reversedSymbol, h.cost});
    }
    return anyCost;
}

// Whether a finished reading's digits make a symbol of the kinds looked for:
// each digit a pattern of its half, the left half's parity pattern one that
// encodes a leading digit, and the check digit right.
bool HeavyBlurReader::valid(const Hypothesis& h, std::uint32_t mask) const {
    std::array<std::uint32_t, 13> digits{};
    const auto leading = findParityRow(kLeadingDigitParities, h.parity);
    if (!leading || (*leading != 0 && (mask & SYM_EAN13) == 0)) return false;
    digits[0] = *leading;
    std::uint32_t at = 0;
    std::uint32_t d = 1;
    for (std::uint32_t p = 0; p < kLayout.pieceCount; ++p) {
        const Piece& piece = kLayout.pieces[p];
        if (piece.kind != PieceKind::Guard) {
            DigitBits bits = 0;
            for (std::uint32_t i = 0; i < kDigitModules; ++i) {
                bits = static_cast<DigitBits>((bits << 1) | (barAt(h.bars, at + i) ? 1 : 0));
            }
            bool found = false;
            for (std::uint32_t v = 0; v < kSetA.size() && !found; ++v) {
                const bool right = piece.kind == PieceKind::RightDigit;
                const DigitBits a = kSetA[v];
                if ((right && bits == complement(a)) || (!right && (bits == a || bits == reversed(complement(a))))) {
                    digits[d] = v;
                    found = true;
                }
            }
            if (!found) return false;
            ++d;
        }
        at += piece.length;
    }
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < 12; ++i) sum += digits[i] * (i % 2 == 1 ? 3 : 1);
    return (10 - sum % 10) % 10 == digits[12];
}

}  // namespace vantry
