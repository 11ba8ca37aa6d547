#include "engine/thorough/light_steps.h"

#include <cmath>

namespace vantry {
namespace {

// A blurred step shows this share of its change z standard deviations past it.
double stepShare(double z) { return 0.5 * std::erfc(-z * 0.7071067811865476); }

}  // namespace

std::vector<double> tabulateStepShares() {
    std::vector<double> shares;
    const auto entries = static_cast<std::size_t>(2.0 * kStepReach * kSharesPerDeviation) + 2;
    for (std::size_t i = 0; i < entries; ++i) {
        shares.push_back(stepShare(static_cast<double>(i) / kSharesPerDeviation - kStepReach));
    }
    return shares;
}

// The light at unit u of steps (in order) blurred by sigma, the light
// before them being `before`; shares as tabulateStepShares gives them.
double blurredLight(const std::vector<double>& shares, double before, std::span<const LightStep> steps, double sigma,
                    double u) {
    double light = before;
    const double perUnit = kSharesPerDeviation / sigma;
    for (const LightStep& s : steps) {
        const double t = (u - s.at) * perUnit + kStepReach * kSharesPerDeviation;
        if (t <= 0.0) break;
        if (t >= 2.0 * kStepReach * kSharesPerDeviation) {
            light += s.change;
            continue;
        }
        const auto i = static_cast<std::size_t>(t);
        const double f = t - static_cast<double>(i);
        light += s.change * (shares[i] + f * (shares[i + 1] - shares[i]));
    }
    return light;
}

// blurredLight at each of units (ascending), into out. The steps lie in
// order along the symbol, so those wholly passed grow from unit to unit:
// their changes are summed once, in the same order, and only the steps
// within the blur's reach are looked up at each unit.
void blurredLights(const std::vector<double>& shares, double before, std::span<const LightStep> steps, double sigma,
                   std::span<const double> units, std::vector<double>& out) {
    out.clear();
    const double perUnit = kSharesPerDeviation / sigma;
    std::size_t passed = 0;
    double passedLight = before;
    for (const double u : units) {
        while (passed < steps.size() &&
               (u - steps[passed].at) * perUnit + kStepReach * kSharesPerDeviation >=
                   2.0 * kStepReach * kSharesPerDeviation) {
            passedLight += steps[passed].change;
            ++passed;
        }
        double light = passedLight;
        for (std::size_t k = passed; k < steps.size(); ++k) {
            const double t = (u - steps[k].at) * perUnit + kStepReach * kSharesPerDeviation;
            if (t <= 0.0) break;
            const auto i = static_cast<std::size_t>(t);
            const double f = t - static_cast<double>(i);
            light += steps[k].change * (shares[i] + f * (shares[i + 1] - shares[i]));
        }
        out.push_back(light);
    }
}

}  // namespace vantry
