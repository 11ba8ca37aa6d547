/*
 * Integrates a profile once, so mean needs no loop.
 */
#include "engine/thorough/light_sums.h"

namespace vantry {

void LightSums::assign(const std::vector<float>& light) {
    light_.assign(light.begin(), light.end());
    sums_.assign(light.size(), 0.0);
    // Trapezoids, matching integralTo's linear light: 2, 4, 6 sums to 0, 3, 8.
    for (std::size_t i = 1; i < light.size(); ++i) sums_[i] = sums_[i - 1] + 0.5 * (light_[i - 1] + light_[i]);
}

}  // namespace vantry
