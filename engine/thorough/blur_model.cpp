/*
 * Tabulates the neighbour shares for each pattern blur, and scores how closely two runs of light
 * rise and fall together, whatever their brightness or contrast.
 */
#include "engine/thorough/blur_model.h"

#include <cmath>

namespace vantry {

PatternWeights patternWeights() {
    PatternWeights weights{};
    for (std::size_t i = 0; i < kPatternBlurs.size(); ++i) weights[i] = blurWeights(kPatternBlurs[i]);
    return weights;
}

double correlation(const double* x, const double* y, std::size_t n) {
    double mx = 0.0, my = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= static_cast<double>(n);
    my /= static_cast<double>(n);
    double sxy = 0.0, sxx = 0.0, syy = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    // A flat run would divide by zero; its 0 falls below kMinPatternCorrelation, so
    // PatternMatch::clear() refuses it.
    return sxx > 0.0 && syy > 0.0 ? sxy / std::sqrt(sxx * syy) : 0.0;
}

}  // namespace vantry
