#include "engine/thorough/grid_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantry {
namespace {

// The grid's ends are searched this far either way, in modules, in steps
// of this fraction of a module: blur moves the end bars' edges, and a faint
// narrow end bar may not be found at all.
constexpr double kEndSearch = 1.5;
constexpr double kCoarseStep = 0.5;
constexpr double kFineStep = 0.125;
// The known modules must follow the grid this closely already on the
// coarse search for the fine one to be made.
constexpr double kMinCoarseFit = 0.45;
// The coarse search's offsets, kCoarsePoints for each end, the odd ones
// (half a module off a whole one: -1.5, -0.5, 0.5, 1.5) looked at first.
// A pair of end bars whose known modules follow none of those sixteen
// grids even this closely is no symbol, and the rest of the search is
// spared: about nine pairs in ten on print and texture, where a real
// symbol's best first look is 0.44 or better even blurred and turned.
constexpr std::size_t kCoarsePoints = 7;
static_assert(kCoarsePoints == static_cast<std::size_t>(2.0 * kEndSearch / kCoarseStep) + 1);
constexpr double kMinFirstLookFit = 0.3;
static_assert(kMinFirstLookFit < kMinCoarseFit);
// A symbol photographed at a slant has its modules grow from one end to the
// other: in perspective of a few percent over a symbol of 95 modules, a grid
// of equal modules is off by a module or two in the middle. A grid that fits
// less well than kWellFitted is tried with these bends (the change of the
// module width from the middle to either end, as a fraction), its ends
// searched again within kBendEndRange modules in steps of kBendEndStep.
constexpr double kWellFitted = 0.85;
constexpr std::array<double, 4> kBends = {-0.08, -0.04, 0.04, 0.08};
constexpr double kBendEndRange = 0.5;
constexpr double kBendEndStep = 0.25;

}  // namespace

GridFit::GridFit(double blur) : fitWeights_(blurWeights(blur)) {}

void GridFit::setProfile(const std::vector<float>& profile, bool inverted) {
    light_.resize(profile.size());
    for (std::size_t i = 0; i < profile.size(); ++i) light_[i] = inverted ? 255.0f - profile[i] : profile[i];
    integral_.resize(light_.size());
    if (integral_.empty()) return;
    integral_[0] = 0.0;
    for (std::size_t i = 1; i < light_.size(); ++i) integral_[i] = integral_[i - 1] + 0.5 * (light_[i - 1] + light_[i]);
}

// The modules whose colour any symbol of the kind shows, and the light they
// show under a middling blur, whatever the unknown modules beside them;
// numbered from the profile's start, where a reversed symbol ends.
void GridFit::listKnown(const std::vector<double>& light, bool reversedSymbol) {
    knownAt_.clear();
    knownLight_.clear();
    const auto count = static_cast<std::uint32_t>(light.size());
    for (std::uint32_t m = 0; m < count; ++m) {
        if (light[m] != kUnknownLight) knownAt_.push_back(m);
    }
    for (const std::uint32_t m : knownAt_) {
        double e = 0.0;
        for (std::int32_t k = -kBlurReach; k <= kBlurReach; ++k) {
            e += fitWeights_[static_cast<std::size_t>(k + kBlurReach)] * lightOfModule(light, static_cast<std::int64_t>(m) + k);
        }
        knownLight_.push_back(e);
    }
    if (reversedSymbol) {
        for (std::uint32_t& m : knownAt_) m = count - 1 - m;
    }
    knownCentres_.resize(knownAt_.size());
    for (std::size_t i = 0; i < knownAt_.size(); ++i) knownCentres_[i] = knownAt_[i] + 0.5;
    knownMean_ = 0.0;
    for (const double l : knownLight_) knownMean_ += l;
    knownMean_ /= static_cast<double>(knownLight_.size());
    knownSpread_ = 0.0;
    for (const double l : knownLight_) knownSpread_ += (l - knownMean_) * (l - knownMean_);
}

// Moves the grid's ends to where the known modules fit best: the symbol's
// start and its length searched together, coarsely over the whole range and
// then finely around the best, since a wrong start with the right end shifts
// the middle by half as much and fits almost as badly as both wrong. False
// when the first look at the coarse offsets finds nothing like a symbol.
bool GridFit::fit(std::uint32_t modules, double& start, double& end) {
    bend_ = 0.0;
    const double module = (end - start) / modules;
    const double reach = (kEndSearch + 1.0) * module;
    boxProfile(kCentreFraction * module, start - reach, end + reach);

    std::array<double, kCoarsePoints * kCoarsePoints> coarse{};
    const auto offset = [](std::size_t i) { return -kEndSearch + static_cast<double>(i) * kCoarseStep; };
    const auto fitAt = [&](std::size_t i, std::size_t j) {
        return knownModulesFit(modules, start + offset(i) * module, end + offset(j) * module);
    };
    double firstLook = -2.0;
    for (std::size_t i = 0; i < kCoarsePoints; i += 2) {
        for (std::size_t j = 0; j < kCoarsePoints; j += 2) {
            coarse[i * kCoarsePoints + j] = fitAt(i, j);
            firstLook = std::max(firstLook, coarse[i * kCoarsePoints + j]);
        }
    }
    if (firstLook < kMinFirstLookFit) return false;
    double bestFit = -2.0;
    double bestStart = start;
    double bestEnd = end;
    for (std::size_t i = 0; i < kCoarsePoints; ++i) {
        for (std::size_t j = 0; j < kCoarsePoints; ++j) {
            const bool looked = i % 2 == 0 && j % 2 == 0;
            const double fit = looked ? coarse[i * kCoarsePoints + j] : fitAt(i, j);
            if (fit > bestFit) {
                bestFit = fit;
                bestStart = start + offset(i) * module;
                bestEnd = end + offset(j) * module;
            }
        }
    }
    // A span whose best coarse fit is far from good gets no fine search;
    // otherwise the best lies within half a coarse step of a coarse point.
    // Both ends within range modules of fromStart and fromEnd, in steps of
    // step modules; true when some pair fits better than bestFit.
    const auto searchEnds = [&](double fromStart, double fromEnd, double range, double step) {
        bool better = false;
        for (double ds = -range; ds <= range + 1e-9; ds += step) {
            for (double de = -range; de <= range + 1e-9; de += step) {
                const double s = fromStart + ds * module;
                const double e = fromEnd + de * module;
                const double fit = knownModulesFit(modules, s, e);
                if (fit > bestFit) {
                    bestFit = fit;
                    bestStart = s;
                    bestEnd = e;
                    better = true;
                }
            }
        }
        return better;
    };
    if (bestFit >= kMinCoarseFit) searchEnds(bestStart, bestEnd, 0.5 * kCoarseStep, kFineStep);
    if (bends_ && bestFit >= kMinCoarseFit && bestFit < kWellFitted) {
        double bestBend = 0.0;
        const double straightStart = bestStart;
        const double straightEnd = bestEnd;
        for (const double bend : kBends) {
            bend_ = bend;
            if (searchEnds(straightStart, straightEnd, kBendEndRange, kBendEndStep)) bestBend = bend;
        }
        bend_ = bestBend;
    }
    start = bestStart;
    end = bestEnd;
    return true;
}

double GridFit::firstLook(std::uint32_t modules, double start, double end) {
    bend_ = 0.0;
    const double module = (end - start) / modules;
    const double reach = (kEndSearch + 1.0) * module;
    boxProfile(kCentreFraction * module, start - reach, end + reach);
    const auto offset = [](std::size_t i) { return -kEndSearch + static_cast<double>(i) * kCoarseStep; };
    double best = -2.0;
    for (std::size_t i = 0; i < kCoarsePoints; i += 2) {
        for (std::size_t j = 0; j < kCoarsePoints; j += 2) {
            best = std::max(best, knownModulesFit(modules, start + offset(i) * module, end + offset(j) * module));
        }
    }
    return best;
}

// Where the point `fraction` of the way along a grid from start to end lies:
// with a bend b the module width runs from 1 - b to 1 + b times the mean.
double GridFit::along(double start, double end, double fraction) const {
    return start + (end - start) * (fraction + bend_ * fraction * (fraction - 1.0));
}

// How well the known modules follow a grid, their light looked up in the
// boxed profile: the grid's module width changes by a few hundredths while
// it is fitted, too little to change what the central part of a module sees.
double GridFit::knownModulesFit(std::uint32_t modules, double start, double end) const {
    // One pass: Pearson's correlation from running sums, the known lights'
    // mean and spread taken once per list.
    const double module = (end - start) / modules;
    const double* boxed = boxed_.data();
    const double last = static_cast<double>(boxed_.size() - 1);
    const double* centres = knownCentres_.data();
    const double* known = knownLight_.data();
    const std::size_t count = knownCentres_.size();
    double sx = 0.0, sxx = 0.0, sxy = 0.0;
    // Rounded products and sums keep their operands' order, so with a
    // positive module the centres lie between the first and the last
    // known module's; when both lie inside the profile with a sample after
    // them, boxedAt's clamps change nothing for any.
    const double firstAt = start + centres[0] * module;
    const double lastAt = start + centres[count - 1] * module;
    if (bend_ != 0.0) {
        const double perModule = 1.0 / modules;
        for (std::size_t i = 0; i < count; ++i) {
            const double x = boxedAt(along(start, end, centres[i] * perModule));
            sx += x;
            sxx += x * x;
            sxy += x * known[i];
        }
    } else if (module > 0.0 && std::min(firstAt, lastAt) >= 0.0 && std::max(firstAt, lastAt) < last) {
        std::size_t i = 0;
#if defined(__SSE2__)
        // Two known modules at a time: each lane's light is interpolated
        // with the same arithmetic as below, and the sums gathered per lane.
        __m128d vx = _mm_setzero_pd();
        __m128d vxx = _mm_setzero_pd();
        __m128d vxy = _mm_setzero_pd();
        const __m128d vStart = _mm_set1_pd(start);
        const __m128d vModule = _mm_set1_pd(module);
        for (; i + 2 <= count; i += 2) {
            const __m128d at = _mm_add_pd(vStart, _mm_mul_pd(_mm_loadu_pd(centres + i), vModule));
            const __m128i k = _mm_cvttpd_epi32(at);
            const __m128d t = _mm_sub_pd(at, _mm_cvtepi32_pd(k));
            const auto k0 = static_cast<std::size_t>(_mm_cvtsi128_si32(k));
            const auto k1 = static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(k, 1)));
            const __m128d p0 = _mm_loadu_pd(boxed + k0);
            const __m128d p1 = _mm_loadu_pd(boxed + k1);
            const __m128d low = _mm_unpacklo_pd(p0, p1);
            const __m128d high = _mm_unpackhi_pd(p0, p1);
            const __m128d x = _mm_add_pd(low, _mm_mul_pd(t, _mm_sub_pd(high, low)));
            vx = _mm_add_pd(vx, x);
            vxx = _mm_add_pd(vxx, _mm_mul_pd(x, x));
            vxy = _mm_add_pd(vxy, _mm_mul_pd(x, _mm_loadu_pd(known + i)));
        }
        const auto laneSum = [](__m128d v) { return _mm_cvtsd_f64(v) + _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); };
        sx = laneSum(vx);
        sxx = laneSum(vxx);
        sxy = laneSum(vxy);
#endif
        for (; i < count; ++i) {
            const double at = start + centres[i] * module;
            const auto k = static_cast<std::size_t>(at);
            const double t = at - static_cast<double>(k);
            const double x = boxed[k] + t * (boxed[k + 1] - boxed[k]);
            sx += x;
            sxx += x * x;
            sxy += x * known[i];
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const double x = boxedAt(start + centres[i] * module);
            sx += x;
            sxx += x * x;
            sxy += x * known[i];
        }
    }
    const auto n = static_cast<double>(count);
    const double spreadX = sxx - sx * sx / n;
    if (spreadX <= 0.0 || knownSpread_ <= 0.0) return 0.0;
    return (sxy - sx * knownMean_) / std::sqrt(spreadX * knownSpread_);
}

// How well the known modules follow the grid just sampled, measured exactly.
double GridFit::sampledFit() {
    seen_.resize(knownAt_.size());
    for (std::size_t i = 0; i < knownAt_.size(); ++i) seen_[i] = modules_[knownAt_[i]];
    return correlation(seen_.data(), knownLight_.data(), seen_.size());
}

// The mean light over span samples around each sample from `from` to `to`
// (the rest of the profile is never looked up).
void GridFit::boxProfile(double span, double from, double to) {
    boxed_.resize(light_.size());
    const double last = static_cast<double>(light_.size() - 1);
    const auto first = static_cast<std::size_t>(std::clamp(std::floor(from), 0.0, last));
    const auto end = static_cast<std::size_t>(std::clamp(std::ceil(to), 0.0, last)) + 1;
    const double half = 0.5 * span;
    // Both ends of every sample's box lie the same whole number of samples
    // from it, unless half a span falls within rounding of a whole number:
    // then the sample each end lies in is looked up one by one. Where the
    // lookups need no clamping they read the integral at fixed offsets, the
    // same arithmetic as integralAt without its per-sample branch and floor.
    const double below = std::floor(-half);
    const double above = std::floor(half);
    constexpr double kRounding = 1e-6;
    const bool fixedOffsets = half - above > kRounding && above + 1.0 - half > kRounding &&
                              end <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    // The samples whose boxes lie inside the profile with a sample after
    // them: from -below on, and before last - above.
    std::size_t i = first;
    const auto index = [&](double at) { return static_cast<std::size_t>(std::clamp(at, 0.0, last + 1.0)); };
    const std::size_t innerBegin = fixedOffsets ? std::max(first, index(-below)) : end;
    const std::size_t innerEnd = fixedOffsets ? std::min(end, index(last - above)) : end;
    for (; i < std::min(innerBegin, end); ++i) {
        const auto x = static_cast<double>(i);
        boxed_[i] = (integralAt(x + half) - integralAt(x - half)) / span;
    }
    if (i < innerEnd) {
        // Indices as 32-bit integers and the ends' lights taken through
        // pointers moved by the offsets, so that the loop vectorises.
        const auto lowOffset = static_cast<std::ptrdiff_t>(below);
        const auto highOffset = static_cast<std::ptrdiff_t>(above);
        const double* integralLow = integral_.data() + lowOffset;
        const double* integralHigh = integral_.data() + highOffset;
        const float* lightLow = light_.data() + lowOffset;
        const float* lightHigh = light_.data() + highOffset;
        double* boxed = boxed_.data();
        const auto innerFirst = static_cast<std::int32_t>(i);
        const auto innerLast = static_cast<std::int32_t>(innerEnd);
        for (std::int32_t j = innerFirst; j < innerLast; ++j) {
            const auto x = static_cast<double>(j);
            const double tHigh = (x + half) - (x + above);
            const double tLow = (x - half) - (x + below);
            const double high = integralHigh[j] + lightHigh[j] * tHigh +
                                0.5 * (lightHigh[j + 1] - lightHigh[j]) * tHigh * tHigh;
            const double low =
                integralLow[j] + lightLow[j] * tLow + 0.5 * (lightLow[j + 1] - lightLow[j]) * tLow * tLow;
            boxed[j] = (high - low) / span;
        }
        i = innerEnd;
    }
    for (; i < end; ++i) {
        const auto x = static_cast<double>(i);
        boxed_[i] = (integralAt(x + half) - integralAt(x - half)) / span;
    }
}

double GridFit::boxedAt(double x) const {
    const double last = static_cast<double>(boxed_.size() - 1);
    x = std::clamp(x, 0.0, last);
    const auto k = static_cast<std::size_t>(x);
    if (k + 1 >= boxed_.size()) return boxed_.back();
    const double t = x - static_cast<double>(k);
    return boxed_[k] + t * (boxed_[k + 1] - boxed_[k]);
}

double GridFit::integralTo(double x) const {
    const double last = static_cast<double>(light_.size() - 1);
    x = std::clamp(x, 0.0, last);
    auto k = static_cast<std::size_t>(x);
    if (k + 1 >= light_.size()) return integral_.back();
    const double t = x - static_cast<double>(k);
    return integral_[k] + light_[k] * t + 0.5 * (light_[k + 1] - light_[k]) * t * t;
}

// integralTo, with the same arithmetic inlined for points that lie inside
// the profile with a sample after them, where its clamps change nothing.
inline double GridFit::integralAt(double x) const {
    const double last = static_cast<double>(light_.size() - 1);
    if (!(x >= 0.0 && x < last)) return integralTo(x);
    const auto k = static_cast<std::size_t>(x);
    const double t = x - static_cast<double>(k);
    return integral_[k] + light_[k] * t + 0.5 * (light_[k + 1] - light_[k]) * t * t;
}

// The mean light over the central part of module i of a grid of count
// modules from start to end, bent as fitted.
double GridFit::moduleLight(double start, double end, std::uint32_t count, std::uint32_t i) const {
    const double from = along(start, end, static_cast<double>(i) / count);
    const double to = along(start, end, static_cast<double>(i + 1) / count);
    const double moduleWidth = to - from;
    const double margin = 0.5 * (1.0 - kCentreFraction) * moduleWidth;
    const double span = kCentreFraction * moduleWidth;
    const double a = from + margin;
    return (integralAt(a + span) - integralAt(a)) / span;
}

void GridFit::sample(double start, double moduleWidth, std::uint32_t count) {
    modules_.resize(count);
    const double end = start + moduleWidth * count;
    for (std::uint32_t i = 0; i < count; ++i) modules_[i] = moduleLight(start, end, count, i);
}

ModulePattern::ModulePattern(std::vector<double> centres, std::vector<double> light)
    : centres_(std::move(centres)), light_(std::move(light)) {
    if (!centres_.empty()) {
        const auto [low, high] = std::minmax_element(centres_.begin(), centres_.end());
        lowest_ = *low;
        highest_ = *high;
    }
    for (const double y : light_) {
        lightSum_ += y;
        lightSquares_ += y * y;
    }
}

double GridFit::patternFit(const ModulePattern& pattern, double origin, double moduleWidth) const {
    // One pass: Pearson's correlation from running sums. Modules beyond the
    // profile (a quiet zone cut by the image border) are left out.
    const std::vector<double>& centres = pattern.centres();
    const std::vector<double>& expected = pattern.light();
    const double span = kCentreFraction * moduleWidth;
    const double last = static_cast<double>(light_.size() - 1);
    const auto startOf = [&](double centre) { return origin + (centre - 0.5 * kCentreFraction) * moduleWidth; };
    double n = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, syy = 0.0, sxy = 0.0;
    // The modules' starts follow their centres in order, so when the
    // outermost lie inside the profile with a sample after them all do, none
    // is left out, and the expected lights' sums are the pattern's own.
    const double lowestStart = startOf(moduleWidth > 0.0 ? pattern.lowest() : pattern.highest());
    const double highestStart = startOf(moduleWidth > 0.0 ? pattern.highest() : pattern.lowest());
    if (lowestStart >= 0.0 && highestStart + span < last) {
        const double* integral = integral_.data();
        const float* light = light_.data();
        const auto integralInside = [&](double x) {
            const auto k = static_cast<std::size_t>(x);
            const double t = x - static_cast<double>(k);
            return integral[k] + light[k] * t + 0.5 * (light[k + 1] - light[k]) * t * t;
        };
        std::size_t i = 0;
#if defined(__SSE2__)
        // Two modules at a time, each lane with the scalar arithmetic below.
        const auto integralLanes = [&](__m128d x) {
            const __m128i k = _mm_cvttpd_epi32(x);
            const __m128d t = _mm_sub_pd(x, _mm_cvtepi32_pd(k));
            const auto k0 = static_cast<std::size_t>(_mm_cvtsi128_si32(k));
            const auto k1 = static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(k, 1)));
            const __m128d base = _mm_set_pd(integral[k1], integral[k0]);
            const __m128d here = _mm_set_pd(light[k1], light[k0]);
            // The lights' difference is taken in float, as the scalar code takes it.
            const __m128d change = _mm_set_pd(light[k1 + 1] - light[k1], light[k0 + 1] - light[k0]);
            const __m128d rise = _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(_mm_set1_pd(0.5), change), t), t);
            return _mm_add_pd(_mm_add_pd(base, _mm_mul_pd(here, t)), rise);
        };
        __m128d vx = _mm_setzero_pd();
        __m128d vxx = _mm_setzero_pd();
        __m128d vxy = _mm_setzero_pd();
        const __m128d vOrigin = _mm_set1_pd(origin);
        const __m128d vWidth = _mm_set1_pd(moduleWidth);
        const __m128d vHalfCentre = _mm_set1_pd(0.5 * kCentreFraction);
        const __m128d vSpan = _mm_set1_pd(span);
        for (; i + 2 <= centres.size(); i += 2) {
            const __m128d c = _mm_loadu_pd(centres.data() + i);
            const __m128d a = _mm_add_pd(vOrigin, _mm_mul_pd(_mm_sub_pd(c, vHalfCentre), vWidth));
            const __m128d x = _mm_div_pd(_mm_sub_pd(integralLanes(_mm_add_pd(a, vSpan)), integralLanes(a)), vSpan);
            vx = _mm_add_pd(vx, x);
            vxx = _mm_add_pd(vxx, _mm_mul_pd(x, x));
            vxy = _mm_add_pd(vxy, _mm_mul_pd(x, _mm_loadu_pd(expected.data() + i)));
        }
        const auto laneSum = [](__m128d v) { return _mm_cvtsd_f64(v) + _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); };
        sx = laneSum(vx);
        sxx = laneSum(vxx);
        sxy = laneSum(vxy);
#endif
        for (; i < centres.size(); ++i) {
            const double a = startOf(centres[i]);
            const double x = (integralInside(a + span) - integralInside(a)) / span;
            sx += x;
            sxx += x * x;
            sxy += x * expected[i];
        }
        n = static_cast<double>(centres.size());
        sy = pattern.lightSum();
        syy = pattern.lightSquares();
    } else {
        for (std::size_t i = 0; i < centres.size(); ++i) {
            const double a = startOf(centres[i]);
            if (a < 0.0 || a + span > last) continue;
            const double x = (integralAt(a + span) - integralAt(a)) / span;
            const double y = expected[i];
            n += 1.0;
            sx += x;
            sy += y;
            sxx += x * x;
            syy += y * y;
            sxy += x * y;
        }
    }
    if (2.0 * n < static_cast<double>(centres.size())) return 0.0;
    const double spreadX = sxx - sx * sx / n;
    const double spreadY = syy - sy * sy / n;
    if (spreadX <= 0.0 || spreadY <= 0.0) return 0.0;
    return (sxy - sx * sy / n) / std::sqrt(spreadX * spreadY);
}

}  // namespace vantry
