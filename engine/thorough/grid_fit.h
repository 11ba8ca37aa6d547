// Fitting a grid of modules to a grey profile: a symbol's first and last
// edge are moved to where the modules whose colour any symbol of its kind
// shows (guards, start and stop patterns, each character's first and last
// module) follow the grid best; then the light of every module's centre is
// sampled for the readers to compare with their patterns.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/thorough/blur_model.h"

namespace vantry {

// A grid is read only when its sampled known modules follow it at least
// this closely.
constexpr double kMinGridFit = 0.6;

// A short pattern of modules about a point: their centres, in modules from
// it (negative before it), and the light expected there; with the extreme
// centres and the sums of the lights, which every fit of it uses.
class ModulePattern {
public:
    ModulePattern() = default;
    ModulePattern(std::vector<double> centres, std::vector<double> light);

    const std::vector<double>& centres() const { return centres_; }
    const std::vector<double>& light() const { return light_; }
    double lowest() const { return lowest_; }
    double highest() const { return highest_; }
    double lightSum() const { return lightSum_; }
    double lightSquares() const { return lightSquares_; }

private:
    std::vector<double> centres_;
    std::vector<double> light_;
    double lowest_ = 0.0;
    double highest_ = 0.0;
    double lightSum_ = 0.0;      // summed in the pattern's order
    double lightSquares_ = 0.0;
};

class GridFit {
public:
    // The known modules are modelled under a blur of this deviation (in modules).
    explicit GridFit(double blur = kFitBlur);

    // Whether fit may bend the grid, for long symbols in perspective whose
    // every digit is checked by the parity pattern and a check digit; short
    // ones and Code 128 would find more wrong grids.
    void allowBends(bool allow) { bends_ = allow; }

    // The profile to fit, light high whatever the symbol's polarity.
    void setProfile(const std::vector<float>& profile, bool inverted);

    // The modules of known colour: lightOf holds each module's light in
    // symbol order (kSpaceLight, kBarLight, or kUnknownLight where the
    // characters decide); with reversed set the symbol lies backwards in
    // the profile.
    void listKnown(const std::vector<double>& lightOf, bool reversed);

    // Moves start and end (in samples) to where the known modules of a grid
    // of `modules` modules fit best. False when the first look finds
    // nothing like a symbol near them.
    bool fit(std::uint32_t modules, double& start, double& end);

    // fit's first look alone: the best correlation of the known modules
    // with the grids whose ends lie half a module and a module and a half
    // either way of start and end. Cheaper than fit, to rank many spans.
    double firstLook(std::uint32_t modules, double start, double end);

    // Samples count modules of width moduleWidth from start (their mean
    // width, bent as the last fit found); then how well the known modules
    // follow them.
    void sample(double start, double moduleWidth, std::uint32_t count);
    const std::vector<double>& modules() const { return modules_; }
    double sampledFit();

    // How well the profile around origin follows a short pattern of modules
    // of width moduleWidth. Half of them at least must lie inside the profile.
    double patternFit(const ModulePattern& pattern, double origin, double moduleWidth) const;

private:
    double knownModulesFit(std::uint32_t modules, double start, double end) const;
    double moduleLight(double start, double end, std::uint32_t count, std::uint32_t i) const;
    double along(double start, double end, double fraction) const;
    void boxProfile(double span, double from, double to);
    double boxedAt(double x) const;
    double integralTo(double x) const;
    double integralAt(double x) const;

    std::vector<float> light_;      // the profile, light high whatever the symbol's polarity
    std::vector<double> integral_;  // running integral of light_ at whole samples
    std::vector<double> boxed_;     // light_ averaged over a module's central part
    BlurWeights fitWeights_{};
    std::vector<double> modules_;   // mean light of each module's centre
    std::vector<std::uint32_t> knownAt_;  // the modules of known colour, and their light
    std::vector<double> knownLight_;
    std::vector<double> knownCentres_;    // knownAt_ + 0.5: each known module's centre, in modules
    double knownMean_ = 0.0;    // of knownLight_, and the sum of its squared deviations
    double knownSpread_ = 0.0;
    std::vector<double> seen_;
    double bend_ = 0.0;  // of the last fit: see kBends
    bool bends_ = false;
};

}  // namespace vantry
