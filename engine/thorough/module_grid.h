// Reading EAN/UPC symbols whose narrow elements are too small or too blurred
// to be cut out one by one: modules of a pixel or two, turned and resampled,
// where neighbouring narrow bars merge into one grey dip.
//
// The symbol's two ends (a bar after a wide light element, a bar before one)
// still show as edges. Between them lies a fixed number of modules: 95 for
// EAN-13 and UPC-A, 67 for EAN-8, 51 for UPC-E. A grid of that many modules is
// fitted to the profile by the modules whose colour is known whatever the
// digits (the guards, and each digit's first and last module), then every
// digit's seven modules are compared with each digit's pattern as blur would
// show it. The digits found are drawn as clean elements, for the decoders to
// check as they check any other line.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/types.h"

namespace vantry {

struct GridReading {
    ElementList elements;  // the symbol drawn in whole modules, quiet zones on both sides
    double start = 0.0;    // the symbol's first and last edge, in samples of the profile
    double end = 0.0;
    double misfit = 0.0;   // 1 - the worst digit's correlation with its pattern
};

class ModuleGrid {
public:
    ModuleGrid();

    // Reads one EAN/UPC symbol of the symbologies in mask from profile,
    // whose edges (as AdaptiveEdges gives them: starts[i] is where element i
    // begins, element 0 light) mark the candidates for its ends. With
    // inverted set the symbol is light on dark. openStart (openEnd) tells
    // that the profile begins (ends) at the image border.
    bool read(const std::vector<float>& profile, const std::vector<double>& starts, bool inverted,
              std::uint32_t mask, bool openStart, bool openEnd, GridReading& reading);

    struct Layout;
    // Shares of a module's neighbours' light in its own under a blur, from
    // two modules before it to two after.
    using BlurWeights = std::array<double, 5>;

private:
    bool readBetween(const Layout& layout, double start, double end, GridReading& reading);
    bool fitGrid(const Layout& layout, bool reversed, double& start, double& end);
    double knownModulesFit(const Layout& layout, double start, double end) const;
    void markKnownModules(const Layout& layout);
    void listKnownModules(const Layout& layout, bool reversed);
    double moduleLight(double start, double moduleWidth, std::uint32_t i) const;
    void sampleModules(double start, double moduleWidth, std::uint32_t count);
    bool readDigits(const Layout& layout, bool reversed, const BlurWeights& kernel,
                    std::vector<std::uint8_t>& bars, double& worst);
    double sampledFit();
    void boxProfile(double span, double from, double to);
    double boxedAt(double x) const;
    double integralTo(double x) const;
    double integralAt(double x) const;

    std::vector<float> light_;      // the profile, light high whatever the symbol's polarity
    std::vector<double> integral_;  // running integral of light_ at whole samples
    std::vector<double> boxed_;     // light_ averaged over a module's central part
    BlurWeights fitWeights_{};
    std::array<BlurWeights, 4> digitWeights_{};
    std::vector<double> modules_;   // mean light of each module's centre
    std::vector<double> ordered_;   // modules_ in the symbol's order
    std::vector<double> lightOf_;   // the light of each module as read so far
    std::vector<std::uint32_t> knownAt_;  // the modules of known colour, and their light
    std::vector<double> knownLight_;
    const Layout* listedLayout_ = nullptr;  // what the known modules were listed for
    bool listedReversed_ = false;
    std::vector<double> knownCentres_;    // knownAt_ + 0.5: each known module's centre, in modules
    double knownMean_ = 0.0;    // of knownLight_, and the sum of its squared deviations
    double knownSpread_ = 0.0;
    std::vector<double> seen_;
    std::vector<std::size_t> firstBars_;  // the bars that may be a symbol's first, and its last
    std::vector<std::size_t> lastBars_;
    std::vector<std::uint8_t> triedBars_;
};

}  // namespace vantry
