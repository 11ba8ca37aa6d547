// How blur shows a grid of modules: each module's sampled light is a mix of
// its own and its neighbours', with shares given by a Gaussian of the blur's
// width. The grid readers compare a character's modules with each of its
// patterns as that mix would show them.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantry {

// A module's light is sampled over this central fraction of it: blur
// carries its neighbours' light into its borders first.
constexpr double kCentreFraction = 0.5;
// Neighbours on either side whose light a module's centre shows under blur.
constexpr std::int32_t kBlurReach = 2;

// Shares of a module's neighbours' light in its own under a blur, from
// Reach modules before it to Reach after.
template <std::int32_t Reach>
using ReachWeights = std::array<double, 2 * Reach + 1>;
using BlurWeights = ReachWeights<kBlurReach>;

// The shares under a Gaussian blur of sigma modules (standard deviation):
// the light of module m + k spread by the blur, averaged over the central
// fraction of module m that is sampled, normalised to sum to one. Wider
// blurs need a longer reach: at a deviation of a module and a half, the
// fifth neighbour still gives a share of a few hundredths.
template <std::int32_t Reach>
ReachWeights<Reach> reachWeights(double sigma) {
    constexpr int kPoints = 9;
    ReachWeights<Reach> weights{};
    double total = 0.0;
    for (std::int32_t k = -Reach; k <= Reach; ++k) {
        double sum = 0.0;
        for (int p = 0; p < kPoints; ++p) {
            const double x = kCentreFraction * ((p + 0.5) / kPoints - 0.5);
            const double scale = 1.0 / (sigma * std::sqrt(2.0));
            sum += 0.5 * (std::erf((k + 0.5 - x) * scale) - std::erf((k - 0.5 - x) * scale));
        }
        weights[static_cast<std::size_t>(k + Reach)] = sum / kPoints;
        total += sum / kPoints;
    }
    for (double& w : weights) w /= total;
    return weights;
}

inline BlurWeights blurWeights(double sigma) { return reachWeights<kBlurReach>(sigma); }

// A grid is fitted to the modules of known colour under this middling blur
// (standard deviation, in modules).
constexpr double kFitBlur = 0.6;

// Characters are compared with their patterns as Gaussian blurs of these
// widths (standard deviations, in modules) would show them; the blur under
// which a symbol's characters fit best is taken.
constexpr std::array<double, 4> kPatternBlurs = {0.3, 0.5, 0.7, 0.9};
// A character is taken when its pattern correlates with its modules at
// least this well and better than every other pattern by this margin.
constexpr double kMinPatternCorrelation = 0.7;
constexpr double kMinPatternMargin = 0.04;

// The shares under each of kPatternBlurs.
using PatternWeights = std::array<BlurWeights, kPatternBlurs.size()>;
PatternWeights patternWeights();

// Light of a space and of a bar, and of a module whose colour is not known
// yet, taken as half light.
constexpr double kSpaceLight = 1.0;
constexpr double kBarLight = 0.0;
constexpr double kUnknownLight = 0.5;

// The light of module j of a symbol whose modules show light, the quiet
// zone's beyond its ends.
inline double lightOfModule(const std::vector<double>& light, std::int64_t j) {
    return j >= 0 && j < static_cast<std::int64_t>(light.size()) ? light[static_cast<std::size_t>(j)] : kSpaceLight;
}

// The light the centres of count modules show under kernel, where
// lightAt(i) gives module i's own light for i from -kBlurReach to
// count - 1 + kBlurReach.
template <class LightAt>
void blurModules(const BlurWeights& kernel, std::uint32_t count, const LightAt& lightAt, double* out) {
    for (std::uint32_t m = 0; m < count; ++m) {
        double e = 0.0;
        for (std::int32_t k = -kBlurReach; k <= kBlurReach; ++k) {
            e += kernel[static_cast<std::size_t>(k + kBlurReach)] * lightAt(static_cast<std::int32_t>(m) + k);
        }
        out[m] = e;
    }
}

// Pearson correlation of x and y over n values; 0 when either is flat.
double correlation(const double* x, const double* y, std::size_t n);

// Whether module i (0 the first) of a pattern of `length` modules is a bar:
// the patterns are written with the first module in the highest bit.
constexpr bool patternBar(std::uint32_t bits, std::uint32_t length, std::uint32_t i) {
    return ((bits >> (length - 1 - i)) & 1) != 0;
}

// The longest pattern a character is matched with: a Code 128 character.
constexpr std::uint32_t kMostPatternModules = 11;

// Matching the sampled modules of one character with the patterns it may
// have, as a blur would show each: its neighbours take the light already
// read before it and the light known after it. The best pattern is taken
// only when it is close enough and clear of the runner-up.
class PatternMatch {
public:
    // The character's count modules begin at module `at` of the symbol,
    // whose sampled light is seen and whose light so far is light.
    PatternMatch(const BlurWeights& kernel, const double* seen, const std::vector<double>& light, std::uint32_t at,
                 std::uint32_t count)
        : kernel_(kernel), seen_(seen), light_(light), at_(at), count_(count) {}

    void consider(std::uint32_t bits) {
        const auto lightAt = [&](std::int32_t i) {
            if (i >= 0 && i < static_cast<std::int32_t>(count_)) {
                return patternBar(bits, count_, static_cast<std::uint32_t>(i)) ? kBarLight : kSpaceLight;
            }
            return lightOfModule(light_, static_cast<std::int64_t>(at_) + i);
        };
        double expected[kMostPatternModules];
        blurModules(kernel_, count_, lightAt, expected);
        const double r = correlation(seen_ + at_, expected, count_);
        if (r > best_) {
            second_ = best_;
            best_ = r;
            bestBits_ = bits;
        } else if (r > second_) {
            second_ = r;
        }
    }

    bool clear() const { return best_ >= kMinPatternCorrelation && best_ - second_ >= kMinPatternMargin; }
    double best() const { return best_; }

    // Writes the best pattern's modules into light.
    void write(std::vector<double>& light) const {
        for (std::uint32_t m = 0; m < count_; ++m) {
            light[at_ + m] = patternBar(bestBits_, count_, m) ? kBarLight : kSpaceLight;
        }
    }

private:
    const BlurWeights& kernel_;
    const double* seen_;
    const std::vector<double>& light_;
    std::uint32_t at_;
    std::uint32_t count_;
    double best_ = -2.0;
    double second_ = -2.0;
    std::uint32_t bestBits_ = 0;
};

}  // namespace vantry
