// A two-width symbol drawn as steps of light (where the light changes along
// it, in narrow units, and by how much) and blurred: each step spread by a
// Gaussian, its shares tabulated, since the readers compare thousands of
// blurred patterns a line.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace vantry {

struct LightStep {
    double at;
    double change;
};

// Beyond this many standard deviations a step is taken as whole, or as not
// begun; within, its shares are tabulated this finely (per deviation) and
// interpolated.
inline constexpr double kStepReach = 4.0;
inline constexpr double kSharesPerDeviation = 64.0;

// The share of its change a blurred step shows, from kStepReach deviations
// before it to as many past it, kSharesPerDeviation entries a deviation.
std::vector<double> tabulateStepShares();

// The share of its change a step at unit `at` shows at unit u under a blur
// of perUnit (kSharesPerDeviation over the deviation, in units): 0 before
// the blur reaches u, 1 once it has passed.
inline double stepShareAt(const std::vector<double>& shares, double u, double at, double perUnit) {
    const double t = (u - at) * perUnit + kStepReach * kSharesPerDeviation;
    if (t <= 0.0) return 0.0;
    if (t >= 2.0 * kStepReach * kSharesPerDeviation) return 1.0;
    const auto i = static_cast<std::size_t>(t);
    const double f = t - static_cast<double>(i);
    return shares[i] + f * (shares[i + 1] - shares[i]);
}

// The light at unit u of steps (in order) blurred by sigma, the light
// before them being `before`.
double blurredLight(const std::vector<double>& shares, double before, std::span<const LightStep> steps, double sigma,
                    double u);

// blurredLight at each of units (ascending), into out.
void blurredLights(const std::vector<double>& shares, double before, std::span<const LightStep> steps, double sigma,
                   std::span<const double> units, std::vector<double>& out);

}  // namespace vantry
