// How blur shows a grid of modules: each module's sampled light is a mix of
// its own and its neighbours', with shares given by a Gaussian of the blur's
// width. The grid readers compare a character's modules with each of its
// patterns as that mix would show them.
#pragma once

#include <array>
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
// kBlurReach modules before it to kBlurReach after.
using BlurWeights = std::array<double, 2 * kBlurReach + 1>;

// The shares under a Gaussian blur of sigma modules (standard deviation):
// the light of module m + k spread by the blur, averaged over the central
// fraction of module m that is sampled, normalised to sum to one.
BlurWeights blurWeights(double sigma);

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

}  // namespace vantry
