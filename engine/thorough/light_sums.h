// Running sums of a profile's light: the mean over any stretch, ends
// between samples included, in two look-ups.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vantry {

class LightSums {
public:
    void assign(const std::vector<float>& light);

    // The mean light from sample `from` to sample `to` (from < to), the
    // profile taken as linear between samples and clipped to its ends.
    double mean(double from, double to) const {
        if (light_.empty()) return 0.0;
        const double last = static_cast<double>(light_.size() - 1);
        const double a = std::clamp(from, 0.0, last);
        const double b = std::clamp(to, 0.0, last);
        if (b <= a) return light_[static_cast<std::size_t>(a)];
        return (integralTo(b) - integralTo(a)) / (b - a);
    }

private:
    // The light integrated from sample 0 to x, within the profile.
    double integralTo(double x) const {
        const auto i = static_cast<std::size_t>(x);
        const double f = x - static_cast<double>(i);
        if (f == 0.0) return sums_[i];
        // Within a sample's step the light runs linearly to the next sample's.
        const double at = light_[i] + f * (light_[i + 1] - light_[i]);
        return sums_[i] + 0.5 * f * (light_[i] + at);
    }

    std::vector<double> light_;
    std::vector<double> sums_;  // sums_[i]: the integral from sample 0 to sample i
};

}  // namespace vantry
