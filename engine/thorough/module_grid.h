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
// check as they check any other line. Where that gives nothing, an EAN-13,
// UPC-A or EAN-8 blurred further is read on grids fitted as heavy blur shows
// its guards, all its digits chosen together (HeavyBlurReader).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/thorough/blur_model.h"
#include "engine/thorough/ean_grid_layout.h"
#include "engine/thorough/grid_fit.h"
#include "engine/thorough/grid_reading.h"
#include "engine/thorough/heavy_blur_reader.h"
#include "engine/types.h"

namespace vantry {

// The symbologies readHeavyBlur reads: those with a middle guard, whose
// halves' light the heavy blur reader fits apart.
constexpr std::uint32_t kHeavyBlurSymbologies = SYM_EAN13 | SYM_UPCA | SYM_EAN8;

// What a grid read looks for and how the profile lies.
struct GridReadOptions {
    std::uint32_t mask = 0;  // the symbologies looked for
    bool inverted = false;   // the symbol is light on dark
    bool openStart = false;  // the profile begins at the image border
    bool openEnd = false;    // the profile ends at the image border
};

class ModuleGrid {
public:
    ModuleGrid();

    // Reads one EAN/UPC symbol of the symbologies in options.mask from
    // profile, whose edges (as AdaptiveEdges gives them: starts[i] is where
    // element i begins, element 0 light) mark the candidates for its ends.
    bool read(const std::vector<float>& profile, const std::vector<double>& starts, const GridReadOptions& options,
              GridReading& reading);

    // Reads an EAN-13, UPC-A or EAN-8 (as options.mask allows) from the same
    // kind of line blurred too heavily for read: past a module, where whole
    // digits merge. For lines that read gives nothing the decoders accept.
    bool readHeavyBlur(const std::vector<float>& profile, const std::vector<double>& starts,
                       const GridReadOptions& options, GridReading& reading);

private:
    using Layout = ean_grid::Layout;

    bool readBetween(const Layout& layout, double start, double end, GridReading& reading);
    void markKnownModules(const Layout& layout);
    void listKnownModules(const Layout& layout, bool reversed);
    bool readDigits(const Layout& layout, bool reversed, const BlurWeights& kernel,
                    std::vector<std::uint8_t>& bars, double& worst);
    bool readHeavyBlurLayout(const Layout& layout, const std::vector<float>& profile,
                             const std::vector<double>& starts, const GridReadOptions& options,
                             GridReading& reading);
    void listHeavyKnownModules(const Layout& layout);

    // A grid fitted under heavy blur.
    struct FittedGrid {
        double start = 0.0;
        double end = 0.0;
        double fit = 0.0;  // how well its known modules follow it
        std::vector<double> modules;
    };
    bool sampleHeavyGrid(const Layout& layout, double start, double end, double last, std::vector<double>& modules);
    bool placeEndsByLook(const Layout& layout, double last, std::uint32_t mask, FittedGrid& grid);
    bool longerLayoutExplains(const FittedGrid& grid, double last);

    GridFit fit_;
    GridFit heavyFit_;  // the known modules as heavy blur shows them
    const Layout* heavyListed_ = nullptr;  // what heavyFit_'s known modules were listed for
    bool heavyProfileSet_ = false;         // heavyFit_ holds the line being read
    PatternWeights digitWeights_{};
    std::vector<double> ordered_;   // the sampled modules in the symbol's order
    std::vector<double> lightOf_;   // the light of each module as read so far
    const Layout* listedLayout_ = nullptr;  // what the known modules were listed for
    bool listedReversed_ = false;
    std::vector<std::size_t> firstBars_;  // the bars that may be a symbol's first, and its last
    std::vector<std::size_t> lastBars_;
    std::vector<std::uint8_t> triedBars_;
    HeavyBlurReader heavy_;
    std::vector<FittedGrid> fitted_;
    std::vector<FittedGrid> spans_;  // not fitted yet: fit holds the first look
    std::vector<double> nudged_;     // a fitted grid's modules with its ends moved
};

}  // namespace vantry
