// Reading EAN-13, UPC-A and EAN-8 symbols blurred past what a digit-by-digit
// match takes: at a deviation of about a module the narrowest bars and spaces
// have lost nearly all their contrast, yet each digit's seven modules still
// show their slower swings, and the whole symbol is bound by its guards, the
// number sets its digits may take and its check digit. A digit matched alone
// is often wrong there, and one wrong digit misleads the match of the next.
//
// So the digits are chosen together: readings are grown digit by digit from
// the start guard to the end guard, each scored by how far the light its
// modules would show under a Gaussian blur (a gain and an offset fitted per
// half, the light falling unevenly across a symbol) lies from the sampled
// modules, least squares; the best 128 are kept at each digit. Of the
// finished readings only those whose number sets and check digit hold count,
// and the best is taken only when it beats every other such reading, under
// every blur tried and either way round, by a clear margin: a wrong number
// is worse than none.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/thorough/blur_model.h"
#include "engine/thorough/ean_grid_layout.h"
#include "engine/thorough/end_bars.h"

namespace vantry {

// Modules on either side whose light a module's centre shows under the
// blurs read here: at a deviation of a module and a half the fifth
// neighbour still gives a few hundredths. No further, so that a digit's
// light depends on the digits beside it and no others.
constexpr std::int32_t kHeavyBlurReach = 5;
// The blurs tried (standard deviations, in modules): from where the digit
// by digit match begins to fail to past the widest the renders show.
constexpr std::array<double, 5> kHeavyBlurs = {0.8, 1.0, 1.2, 1.4, 1.6};

// An EAN-8's halves are those of the longer symbols, module for module: its
// right half and end guard are an EAN-13's or a UPC-A's last four digits and
// end guard, its start guard and left half a UPC-A's first four digits. A
// longer symbol's end passes for an EAN-8 whose other end lies among the
// longer symbol's digits, where heavy blur merges them into what the edges
// take for a quiet zone; but a quiet zone is paper, and that is grey, with
// the longer symbol's bars in it. So an EAN-8's quiet zone is read with it,
// this many modules on either side (no more than every span between end
// bars has), and each half's light is fitted together with the quiet zone
// beyond its guard. The longer symbols have no such twin.
constexpr std::uint32_t kEan8QuietModules = 5;
static_assert(kEan8QuietModules <= kMinQuietModules);

// The quiet modules on either side that read takes with a layout's modules.
constexpr std::uint32_t heavyBlurQuietModules(const ean_grid::Layout& layout) {
    return layout.symbologies == SYM_EAN8 ? kEan8QuietModules : 0;
}

class HeavyBlurReader {
public:
    HeavyBlurReader();

    // Reads the modules of a symbol of layout (the 95 of an EAN-13 or UPC-A,
    // the 67 of an EAN-8; mask says which symbologies may be) sampled on a
    // fitted grid, light high, in the profile's order, with
    // heavyBlurQuietModules(layout) more on either side. On success bars
    // holds the symbol's modules (1 a bar) in the profile's order, fit the
    // worse half's correlation of modelled with sampled light.
    bool read(const ean_grid::Layout& layout, const std::vector<double>& modules, std::uint32_t mask,
              std::vector<std::uint8_t>& bars, double& fit);

    // read's first look alone, at a small part of its cost: the fraction of
    // the modules' spread that the best reading, valid or not, leaves
    // unexplained; infinite where that is more than read takes, or the
    // layout is not read here.
    double look(const ean_grid::Layout& layout, const std::vector<double>& modules, std::uint32_t mask);

    // The mean squared distance per module of the last reading taken from
    // its sampled modules: the noise, as far as the model can tell.
    double noise() const { return noise_; }

    // Whether some reading of a symbol of layout, valid or not, leaves less
    // of its modules (as read takes them) unexplained per module than
    // perModule.
    bool explainsBetter(const ean_grid::Layout& layout, const std::vector<double>& modules, std::uint32_t mask,
                        double perModule);

    // A layout as read here, and what its best reading must show to be taken.
    struct ReadLayout;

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

    bool begin(const ean_grid::Layout& layout, const std::vector<double>& modules, std::uint32_t& mask);
    void takeModules(const std::vector<double>& modules, bool reversedSymbol);
    double firstLook(const std::vector<double>& modules, std::uint32_t mask);
    // How a search grows its readings: how many it keeps at each digit;
    // beyond what distance it drops them, which then could matter no more
    // (the distance only grows as modules are added); whether it drops them
    // early too, by the modules modelled so far, as the first look does; and
    // whether it keeps its finished readings whose checks hold.
    struct SearchLimits {
        std::size_t beamWidth = 0;
        double dropAbove = 0.0;
        bool earlyDrop = false;
        bool keep = false;
    };
    double search(const Weights& weights, bool reversedSymbol, std::uint32_t mask, const SearchLimits& limits);
    double spread() const;
    bool valid(const Hypothesis& h, std::uint32_t mask) const;

    const ReadLayout* read_ = nullptr;          // how the symbol being read is read
    const ean_grid::Layout* layout_ = nullptr;  // its layout with the quiet zones read
    std::uint32_t modules_ = 0;                 // its modules and quiet modules, and the first
    std::uint32_t split_ = 0;                   // module of its right half
    double noise_ = 0.0;

    std::array<Weights, kHeavyBlurs.size()> weights_{};
    std::vector<double> seen_;  // the sampled modules in the symbol's order
    std::vector<Hypothesis> beam_;
    std::vector<Hypothesis> next_;
    std::vector<Scored> finished_;  // the valid readings of every search, best first within each
};

}  // namespace vantry
