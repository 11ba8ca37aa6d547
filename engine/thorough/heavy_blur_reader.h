// Reading EAN-13 and UPC-A symbols blurred past what a digit-by-digit match
// takes: at a deviation of about a module the narrowest bars and spaces have
// lost nearly all their contrast, yet each digit's seven modules still show
// their slower swings, and the whole symbol is bound by its guards, parity
// pattern and check digit. A digit matched alone is often wrong there, and
// one wrong digit misleads the match of the next.
//
// So the digits are chosen together: readings are grown digit by digit from
// the start guard to the end guard, each scored by how far the light its
// modules would show under a Gaussian blur (a gain and an offset fitted per
// half, the light falling unevenly across a symbol) lies from the sampled
// modules, least squares; the best 128 are kept at each digit. Of
// the finished readings only those whose parity pattern and check digit hold
// count, and the best is taken only when it beats every other such reading,
// under every blur tried and either way round, by a clear margin: a wrong
// number is worse than none.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/thorough/blur_model.h"

namespace vantry {

// Modules on either side whose light a module's centre shows under the
// blurs read here: at a deviation of a module and a half the fifth
// neighbour still gives a few hundredths. No further, so that a digit's
// light depends on the digits beside it and no others.
constexpr std::int32_t kHeavyBlurReach = 5;
// The blurs tried (standard deviations, in modules): from where the digit
// by digit match begins to fail to past the widest the renders show.
constexpr std::array<double, 5> kHeavyBlurs = {0.8, 1.0, 1.2, 1.4, 1.6};

class HeavyBlurReader {
public:
    HeavyBlurReader();

    // Reads the 95 modules of an EAN-13 or UPC-A (mask says which may be)
    // sampled on a fitted grid, light high, in the profile's order. On
    // success bars holds every module (1 a bar) in the profile's order,
    // fit the worse half's correlation of modelled with sampled light.
    bool read(const std::vector<double>& modules, std::uint32_t mask, std::vector<std::uint8_t>& bars, double& fit);

    // A reading and its score: the sum of both halves' squared distances.
    struct Scored {
        std::array<std::uint64_t, 2> bars{};  // module m a bar: bit m % 64 of word m / 64, symbol order
        bool reversed = false;                // the symbol lies backwards in the profile
        double cost = 0.0;
    };

private:
    using Weights = ReachWeights<kHeavyBlurReach>;

    struct Hypothesis {
        std::array<std::uint64_t, 2> bars{};
        std::uint8_t parity = 0;  // the left digits' number sets so far, set B a set bit, the latest lowest
        double sumE = 0.0;        // over the current half's modules modelled so far: modelled light,
        double sumEE = 0.0;       // its square and its product with the sampled light
        double sumES = 0.0;
        double done = 0.0;        // the left half's squared distance, once finished
        double cost = 0.0;        // done and the current half's distance so far
    };

    double search(const Weights& weights, bool reversedSymbol, std::uint32_t mask, std::size_t beamWidth,
                  bool keep);
    double spread() const;
    bool valid(const Hypothesis& h, std::uint32_t mask) const;

    std::array<Weights, kHeavyBlurs.size()> weights_{};
    std::vector<double> seen_;  // the sampled modules in the symbol's order
    std::vector<Hypothesis> beam_;
    std::vector<Hypothesis> next_;
    std::vector<Scored> finished_;  // the valid readings of every search, best first within each
};

}  // namespace vantry
