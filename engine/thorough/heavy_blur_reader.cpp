#include "engine/thorough/heavy_blur_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/symbologies/decoder.h"
#include "engine/symbologies/ean_upc_tables.h"

namespace vantry {

using namespace ean_grid;

// What a reading must show to be taken: both halves' modelled light
// correlating with the sampled modules at least minHalfCorrelation; every
// other reading whose number sets and check digit hold at least minMargin
// behind it; and the best reading of all, whether they hold or not, at most
// maxForcedGap ahead of it. Gaps are in units of the best reading's mean
// squared distance per module: the noise as that reading estimates it, from
// the modules read less those fitted. The search gives up on readings by
// what a reading taken, and its runners-up, may leave unexplained.
struct HeavyBlurReader::ReadLayout {
    Layout layout;  // with the quiet zones read
    double minHalfCorrelation = 0.0;
    double minMargin = 0.0;
    double maxForcedGap = 0.0;
    // The first look's best reading, valid or not, leaves at most this
    // fraction of the modules' spread unexplained...
    double maxFirstLook = 0.0;
    // ...and the readings grown are dropped once they leave more than this.
    double dropFraction = 0.0;
};

namespace {

constexpr std::int32_t kReach = kHeavyBlurReach;
// A half's light is fitted over its guard, its digits and its side of the
// middle guard: the left half takes the middle guard's first space and bar.
constexpr std::uint32_t kMiddleGuardLeftModules = 2;
// The blur must not carry one digit's light past the middle guard into the
// other half's first digit, nor past a neighbouring digit: then a digit's
// modelled light depends on the digits beside it alone.
static_assert(kHeavyBlurReach <= static_cast<std::int32_t>(ean::kMiddleGuardModules));
static_assert(kHeavyBlurReach < static_cast<std::int32_t>(kDigitModules));

// The first look keeps this many readings at each digit, under the blur
// kHeavyBlurs[kFirstLookBlur].
constexpr std::size_t kFirstLookBeam = 8;
constexpr std::size_t kFirstLookBlur = 2;
// While it grows its readings, the first look drops those that leave more
// than this fraction of the spread of the modules modelled so far
// unexplained: on print and texture all are gone within a few digits.
constexpr double kFirstLookSoFar = 0.35;
// Readings kept at each digit. The true one is seldom below the first few
// dozen once its digit's light is modelled; the rest are there to find the
// runner-up it must beat.
constexpr std::size_t kBeamWidth = 128;
// Fitted per half: a gain and an offset.
constexpr double kFittedPerHalf = 2.0;

// A layout with `quiet` modules of quiet zone at either end, as pieces of
// spaces: the symbol as it is read.
constexpr Layout withQuietZones(const Layout& layout, std::uint32_t quiet) {
    if (quiet == 0) return layout;
    Layout out = layout;
    const Piece zone = guard(0, static_cast<std::uint8_t>(quiet));
    out.pieces[0] = zone;
    for (std::uint32_t p = 0; p < layout.pieceCount; ++p) out.pieces[p + 1] = layout.pieces[p];
    out.pieces[layout.pieceCount + 1] = zone;
    out.pieceCount = layout.pieceCount + 2;
    out.modules = layout.modules + 2 * quiet;
    return out;
}

// The modules before a layout's first bar: its quiet zone read.
constexpr std::uint32_t leadingSpaces(const Layout& layout) {
    const Piece& first = layout.pieces[0];
    return first.kind == PieceKind::Guard && first.bits == 0 ? first.length : 0;
}

// The first module of a layout's right half.
constexpr std::uint32_t halfSplit(const Layout& layout) {
    std::uint32_t at = 0;
    for (std::uint32_t p = 0; p < layout.pieceCount; ++p) {
        const Piece& piece = layout.pieces[p];
        if (piece.kind == PieceKind::Guard && piece.bits == kCentreGuard.bits && piece.length == kCentreGuard.length) {
            return at + kMiddleGuardLeftModules;
        }
        at += piece.length;
    }
    return layout.modules;
}

using ReadLayout = HeavyBlurReader::ReadLayout;

// Modules read, less those fitted: what the noise is estimated from.
constexpr std::uint32_t freedom(const Layout& layout) {
    return layout.modules - static_cast<std::uint32_t>(2 * kFittedPerHalf);
}
// The fraction of the modules' spread (the sum of both halves' squared
// deviations from their means) that a reading taken leaves unexplained at
// most, 1 - r^2 of each half for the least half correlation r taken...
constexpr double leftByTaken(double minHalfCorrelation) {
    return 1.0 - minHalfCorrelation * minHalfCorrelation;
}
// ...and that a reading within the margin of it leaves at most.
constexpr double leftByRival(double minHalfCorrelation, double minMargin, const Layout& layout) {
    return leftByTaken(minHalfCorrelation) * (1.0 + minMargin / freedom(layout));
}

// EAN-13 and UPC-A. Noise alone would seldom close a gap of a few units; the
// rest of the margin is for what the model misses (a grid a fraction of a
// module off, blur that is not quite Gaussian, JPEG), which in renders of
// deviations up to a module and a half made wrong readings lead by up to 18
// units. Noise makes a reading that breaks the check digit fit a little
// better now and then (by up to 1.5 in 99 of 100 lines of the renders), a
// symbol whose check digit is wrong (or misread everywhere) by tens. The
// first look leaves room for its narrower search; readings are dropped well
// beyond where the runners-up that matter lie (0.23 of the spread), leaving
// room for the halves' spreads differing either way round.
constexpr ReadLayout kEan13Read{withQuietZones(kLayouts[0], heavyBlurQuietModules(kLayouts[0])), 0.9, 20.0, 4.0, 0.2,
                                0.3};
// EAN-8, read with its quiet zones, each figure derived from EAN-13's below
// for its fewer modules: the light and the noise are measured over 77
// modules rather than 95, each half's over 38 or 39 rather than 47 or 48.
// Its check digit checks seven digits as EAN-13's checks twelve, and its
// fixed number sets refuse what EAN-13's parity pattern would: what it
// lacks is modules. The first look and the search's drop scale with what a
// reading taken, and its runners-up, may leave unexplained.
constexpr Layout kEan8Layout = withQuietZones(kLayouts[1], heavyBlurQuietModules(kLayouts[1]));
constexpr double kEan8MinHalfCorrelation = 0.93;
constexpr double kEan8MinMargin = 21.0;
constexpr ReadLayout kEan8Read{
    kEan8Layout,
    kEan8MinHalfCorrelation,
    kEan8MinMargin,
    4.0,
    kEan13Read.maxFirstLook * leftByTaken(kEan8MinHalfCorrelation) / leftByTaken(kEan13Read.minHalfCorrelation),
    kEan13Read.dropFraction * leftByRival(kEan8MinHalfCorrelation, kEan8MinMargin, kEan8Layout) /
        leftByRival(kEan13Read.minHalfCorrelation, kEan13Read.minMargin, kEan13Read.layout)};

// The layouts read here; UPC-E, without a middle guard to part its halves,
// is not.
constexpr std::array<const ReadLayout*, 2> kReadLayouts = {&kEan13Read, &kEan8Read};

constexpr const ReadLayout* readLayoutOf(const Layout& layout) {
    for (const ReadLayout* r : kReadLayouts) {
        if (r->layout.symbologies == layout.symbologies) return r;
    }
    return nullptr;
}
static_assert(readLayoutOf(kLayouts[0]) == &kEan13Read && readLayoutOf(kLayouts[1]) == &kEan8Read);
static_assert(readLayoutOf(kLayouts[2]) == nullptr);
static_assert(kEan13Read.layout.modules == ean::kEan13Modules && kEan8Read.layout.modules == 77);
static_assert(halfSplit(kEan13Read.layout) == 47 && halfSplit(kEan8Read.layout) == 38);
static_assert(leadingSpaces(kEan13Read.layout) == 0 && leadingSpaces(kEan8Read.layout) == kEan8QuietModules);

// The longest layout read: a reading's modules fit in its two words.
constexpr std::uint32_t kMostModules = std::max(kEan13Read.layout.modules, kEan8Read.layout.modules);
static_assert(kMostModules <= 2 * 64);

// The margin and the forced gap. Both readings' distances are measured
// over the same modules, so with the noise unknown, the odds of the
// runner-up against the best are (1 + gap / d)^(-d / 2) over d degrees of
// freedom (Student's t). Over EAN-8's 73 (its 67 modules and 10 of quiet
// zone, less 4 fitted) the unit is less sure than over EAN-13's 91: the
// margin widens, to the nearest unit that gives odds at least as long, and
// the forced gap may not. The model-miss part is not scaled down for the
// shorter symbol: a grid off at one end misleads as many of its digits.
constexpr double power(double x, std::uint32_t n) {
    double result = 1.0;
    for (std::uint32_t i = 0; i < n; ++i) result *= x;
    return result;
}
// The squared inverse odds of a gap of g units: (1 + g / d)^d.
constexpr double inverseOddsSquared(double g, const ReadLayout& r) {
    const std::uint32_t d = freedom(r.layout);
    return power(1.0 + g / d, d);
}
static_assert(inverseOddsSquared(kEan8Read.minMargin, kEan8Read) >=
              inverseOddsSquared(kEan13Read.minMargin, kEan13Read));
static_assert(inverseOddsSquared(kEan8Read.minMargin - 1.0, kEan8Read) <
              inverseOddsSquared(kEan13Read.minMargin, kEan13Read));
static_assert(inverseOddsSquared(kEan8Read.maxForcedGap, kEan8Read) <=
              inverseOddsSquared(kEan13Read.maxForcedGap, kEan13Read));

// The half correlation. Noise correlates with a model over n modules as a
// normal variable once Fisher's transform artanh is taken, with a standard
// error of 1 / sqrt(n - 3): a half correlation says as much over EAN-8's
// smaller half (38 modules with its quiet zone) as EAN-13's 0.9 over 47
// when its transform, in standard errors, is as large, to the nearest
// hundredth above.
constexpr double artanh(double x) {
    // Its series, which converges for |x| < 1: plenty of terms for 0.95.
    double sum = 0.0;
    double term = x;
    for (std::uint32_t k = 0; k < 1000; ++k) {
        sum += term / (2 * k + 1);
        term *= x * x;
    }
    return sum;
}
constexpr std::uint32_t smallerHalf(const Layout& layout) {
    return std::min(halfSplit(layout), layout.modules - halfSplit(layout));
}
// In standard errors, squared.
constexpr double correlationEvidence(double r, const ReadLayout& read) {
    const double z = artanh(r);
    return z * z * (smallerHalf(read.layout) - 3);
}
static_assert(correlationEvidence(kEan8Read.minHalfCorrelation, kEan8Read) >=
              correlationEvidence(kEan13Read.minHalfCorrelation, kEan13Read));
static_assert(correlationEvidence(kEan8Read.minHalfCorrelation - 0.01, kEan8Read) <
              correlationEvidence(kEan13Read.minHalfCorrelation, kEan13Read));

// Readings dropped while they are grown could not be taken, nor matter as
// runners-up: the search drops none within 1.25 times what those may leave.
constexpr bool dropsNoRival(const ReadLayout& r) {
    return r.dropFraction > 1.25 * leftByRival(r.minHalfCorrelation, r.minMargin, r.layout);
}
static_assert(dropsNoRival(kEan13Read) && dropsNoRival(kEan8Read));
// The first look needs its best reading alone, and leaves room for its
// narrower search.
static_assert(kEan13Read.maxFirstLook > leftByTaken(kEan13Read.minHalfCorrelation) &&
              kEan8Read.maxFirstLook > leftByTaken(kEan8Read.minHalfCorrelation));

bool barAt(const std::array<std::uint64_t, 2>& bars, std::int64_t m) {
    if (m < 0 || m >= kMostModules) return false;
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
        if (evenAllowed && piece.kind == PieceKind::LeftDigit) out[n++] = {reversed(complement(a)), true};
    }
    return n;
}

// Whether a layout's left digits may take either number set, their pattern
// of sets carrying a leading digit: EAN-13's (UPC-A's all set A).
constexpr bool carriesLeadingDigit(const Layout& layout) {
    return std::any_of(layout.pieces.begin(), layout.pieces.begin() + layout.pieceCount,
                       [](const Piece& piece) { return piece.kind == PieceKind::LeftDigit; });
}
static_assert(carriesLeadingDigit(kLayouts[0]) && !carriesLeadingDigit(kLayouts[1]));

// Whether the first `count` left digits' number sets may begin a parity
// pattern of the symbologies looked for.
bool parityPrefixAllowed(std::uint8_t parity, std::uint32_t count, std::uint32_t mask) {
    const std::uint32_t shift = ean::kEan13HalfDigits - count;
    if ((mask & SYM_UPCA) != 0 && parity == 0) return true;
    if ((mask & SYM_EAN13) == 0) return false;
    return std::any_of(kLeadingDigitParities.begin(), kLeadingDigitParities.end(),
                       [&](ParityPattern p) { return (p >> shift) == parity; });
}

// The light a reading's first count modules show under weights, in symbol
// order; a reading has no bars beyond its own modules.
template <class Weights>
void modelLight(const std::array<std::uint64_t, 2>& bars, const Weights& weights, std::uint32_t count, double* out) {
    for (std::uint32_t m = 0; m < count; ++m) {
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

// Takes the layout to read modules as, for the symbologies in mask.
bool HeavyBlurReader::begin(const Layout& layout, const std::vector<double>& modules, std::uint32_t& mask) {
    mask &= layout.symbologies;
    const ReadLayout* asRead = readLayoutOf(layout);
    if (asRead == nullptr || modules.size() != asRead->layout.modules || mask == 0) return false;
    read_ = asRead;
    layout_ = &asRead->layout;
    modules_ = asRead->layout.modules;
    split_ = halfSplit(asRead->layout);
        return true;
}

// The sampled modules into seen_, in the symbol's order.
void HeavyBlurReader::takeModules(const std::vector<double>& modules, bool reversedSymbol) {
    seen_.assign(modules.begin(), modules.end());
    if (reversedSymbol) std::reverse(seen_.begin(), seen_.end());
}

double HeavyBlurReader::look(const Layout& layout, const std::vector<double>& modules, std::uint32_t mask) {
    if (!begin(layout, modules, mask)) return std::numeric_limits<double>::infinity();
    const double least = firstLook(modules, mask);
    return least <= read_->maxFirstLook ? least : std::numeric_limits<double>::infinity();
}

// A narrow search under a middling blur either way round: the fraction of
// the modules' spread that its best reading, valid or not, leaves unexplained.
double HeavyBlurReader::firstLook(const std::vector<double>& modules, std::uint32_t mask) {
    double least = std::numeric_limits<double>::infinity();
    for (const bool reversedSymbol : {false, true}) {
        takeModules(modules, reversedSymbol);
        const double spreadSeen = spread();
        const SearchLimits limits{kFirstLookBeam, read_->maxFirstLook * spreadSeen, true, false};
        least = std::min(least, search(weights_[kFirstLookBlur], reversedSymbol, mask, limits) / spreadSeen);
    }
    return least;
}

// Whether some reading of layout, valid or not, leaves less of modules
// unexplained per module than perModule.
bool HeavyBlurReader::explainsBetter(const Layout& layout, const std::vector<double>& modules, std::uint32_t mask,
                                     double perModule) {
    if (!begin(layout, modules, mask)) return false;
    // Readings that leave more are of no interest, and dropped.
    const SearchLimits limits{kBeamWidth, perModule * freedom(*layout_), false, false};
    for (const bool reversedSymbol : {false, true}) {
        takeModules(modules, reversedSymbol);
        for (const Weights& weights : weights_) {
            if (search(weights, reversedSymbol, mask, limits) < limits.dropAbove) return true;
        }
    }
    return false;
}

bool HeavyBlurReader::read(const Layout& layout, const std::vector<double>& modules, std::uint32_t mask,
                           std::vector<std::uint8_t>& bars, double& fit) {
    if (!begin(layout, modules, mask)) return false;
    const ReadLayout& accept = *read_;
    finished_.clear();
    struct Found {
        Scored scored;
        std::size_t blur = 0;
        double anyCost = 0.0;  // of the best reading, valid or not, under the same blur and way round
    };
    Found best;
    best.scored.cost = std::numeric_limits<double>::infinity();
    // The first look: where not even the best reading, valid or not, follows
    // the modules closely, no search will; print and texture end here.
    if (firstLook(modules, mask) > accept.maxFirstLook) return false;
    for (const bool reversedSymbol : {false, true}) {
        takeModules(modules, reversedSymbol);
        // A reading whose distance so far exceeds what a reading taken, or
        // one close enough to it to matter as its runner-up, may leave can
        // be dropped. On print and texture no reading stays below it for
        // long, and the search ends early.
        const SearchLimits limits{kBeamWidth, accept.dropFraction * spread(), false, true};
        for (std::size_t b = 0; b < weights_.size(); ++b) {
            const std::size_t before = finished_.size();
            const double anyCost = search(weights_[b], reversedSymbol, mask, limits);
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
    const double perModule = best.scored.cost / (modules_ - 2 * kFittedPerHalf);
    if (runnerUp - best.scored.cost < accept.minMargin * perModule) return false;
    // The check digit must hold for what the modules show, not be forced on
    // them: where a reading that breaks it fits clearly better, the symbol
    // is misread or misprinted, and the best reading that holds is only the
    // nearest number that happens to.
    if (best.scored.cost - best.anyCost > accept.maxForcedGap * perModule) return false;
    // A reading that fits best under the widest blur tried may fit better
    // still under a wider one: the grid or the model is off, and the widest
    // blur hides it best. Such readings serve only as runners-up.
    if (best.blur + 1 == kHeavyBlurs.size()) return false;

    // The best reading's light as modelled, against the sampled modules, half by half.
    takeModules(modules, best.scored.reversed);
    std::array<double, kMostModules> modelled{};
    modelLight(best.scored.bars, weights_[best.blur], modules_, modelled.data());
    const double left = correlation(seen_.data(), modelled.data(), split_);
    const double right = correlation(seen_.data() + split_, modelled.data() + split_, modules_ - split_);
    fit = std::min(left, right);
    if (fit < accept.minHalfCorrelation) return false;

    // The symbol's modules, without the quiet zones read with them.
    const std::uint32_t quiet = (modules_ - layout.modules) / 2;
    noise_ = perModule;
    bars.resize(layout.modules);
    for (std::uint32_t m = 0; m < layout.modules; ++m) bars[m] = barAt(best.scored.bars, quiet + m) ? 1 : 0;
    if (best.scored.reversed) std::reverse(bars.begin(), bars.end());
    return true;
}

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
    return deviations(0, split_) + deviations(split_, modules_);
}

// Grows readings piece by piece over seen_ under one blur, within limits;
// the finished ones whose number sets and check digit hold go to finished_
// where the limits keep them. Returns the distance of the best finished
// reading, whether they hold or not.
double HeavyBlurReader::search(const Weights& weights, bool reversedSymbol, std::uint32_t mask,
                               const SearchLimits& limits) {
    // Running sums of the sampled light, for each half's fit.
    std::array<double, kMostModules + 1> sumS{};
    std::array<double, kMostModules + 1> sumSS{};
    for (std::uint32_t m = 0; m < modules_; ++m) {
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
    const double dropAbove = limits.dropAbove;
    const bool keep = limits.keep;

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
    const Layout& layout = *layout_;
    const std::uint32_t firstBar = leadingSpaces(layout);
    for (std::uint32_t p = 0; p <= layout.pieceCount; ++p) {
        const bool quiet = p == layout.pieceCount;
        const Piece piece = quiet ? guard(0, static_cast<std::uint8_t>(kReach)) : layout.pieces[p];
        const std::uint32_t count = candidatesOf(piece, evenAllowed, candidates);
        const std::uint32_t length = piece.length;
        const std::uint32_t modelTo =
            std::min<std::uint32_t>(modules_, at + length >= static_cast<std::uint32_t>(kReach) ? at + length - kReach : 0);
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
        // spread of the modules modelled so far unexplained; once they take
        // in a bar, for over a quiet zone alone there is nothing to explain
        // but noise.
        const double soFar =
            modelTo > split_ ? deviations(0, split_) + deviations(split_, modelTo) : deviations(0, modelTo);
        const double lookAbove = modelTo <= firstBar ? std::numeric_limits<double>::infinity() : kFirstLookSoFar * soFar;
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
                    if (m == split_) {
                        n.done = halfDistance(n, 0, split_);
                        n.sumE = n.sumEE = n.sumES = 0.0;
                    }
                    const double e = before[j] + carried[c][j];
                    n.sumE += e;
                    n.sumEE += e * e;
                    n.sumES += e * seen_[m];
                }
                n.cost = modelTo > split_ ? n.done + halfDistance(n, split_, modelTo) : halfDistance(n, 0, modelTo);
                if (n.cost <= dropAbove && (!limits.earlyDrop || n.cost <= lookAbove)) next_.push_back(n);
            }
        }
        if (leftDigit) ++leftDigits;
        if (next_.empty()) return std::numeric_limits<double>::infinity();
        if (next_.size() > limits.beamWidth) {
            std::nth_element(next_.begin(), next_.begin() + static_cast<std::ptrdiff_t>(limits.beamWidth), next_.end(),
                             [](const Hypothesis& a, const Hypothesis& b) { return a.cost < b.cost; });
            next_.resize(limits.beamWidth);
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
// each digit a pattern its place allows, an EAN-13's left-half parity
// pattern one that encodes a leading digit, and the check digit right.
bool HeavyBlurReader::valid(const Hypothesis& h, std::uint32_t mask) const {
    const Layout& layout = *layout_;
    std::array<std::uint8_t, 2 * ean::kEan13HalfDigits + 1> digits{};  // as characters
    std::uint32_t count = 0;
    if (carriesLeadingDigit(layout)) {
        const auto leading = findParityRow(kLeadingDigitParities, h.parity);
        if (!leading || (*leading != 0 && (mask & SYM_EAN13) == 0)) return false;
        digits[count++] = static_cast<std::uint8_t>('0' + *leading);
    }
    std::uint32_t at = 0;
    for (std::uint32_t p = 0; p < layout.pieceCount; ++p) {
        const Piece& piece = layout.pieces[p];
        if (piece.kind != PieceKind::Guard) {
            DigitBits bits = 0;
            for (std::uint32_t i = 0; i < kDigitModules; ++i) {
                bits = static_cast<DigitBits>((bits << 1) | (barAt(h.bars, at + i) ? 1 : 0));
            }
            bool found = false;
            for (std::uint32_t v = 0; v < kSetA.size() && !found; ++v) {
                const DigitBits a = kSetA[v];
                found = piece.kind == PieceKind::RightDigit
                            ? bits == complement(a)
                            : bits == a || (piece.kind == PieceKind::LeftDigit && bits == reversed(complement(a)));
                if (found) digits[count] = static_cast<std::uint8_t>('0' + v);
            }
            if (!found) return false;
            ++count;
        }
        at += piece.length;
    }
    // Weight 3 falls on the rightmost data digit: on the odd places of
    // thirteen digits, on the even places of eight.
    const Mod10Weighting weighting = count % 2 == 1 ? Mod10Weighting::ThreeOnOdd : Mod10Weighting::ThreeOnEven;
    return mod10Valid(digits.data(), count, weighting);
}

}  // namespace vantry
