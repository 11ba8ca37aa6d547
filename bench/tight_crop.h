// An upright symbol cut out of its print with little or no margin, drawn
// under given conditions: the crop sets differ only in their ranges.
#pragma once

#include <cstdint>
#include <optional>

#include "bench/camera.h"
#include "bench/render_sets.h"

namespace vantry::bench {

struct CropConditions {
    Range module;         // output pixels
    Range marginModules;  // each side, top and bottom too
    Range height;         // output pixels, margins included
    Range degrees;
    // Blur: a fixed Gaussian deviation in pixels (0 for none) when given,
    // otherwise a deviation in modules drawn from blurModules.
    std::optional<double> blurPixels;
    Range blurModules;
    Range noise;          // grey levels of deviation
    Range light;          // the darkest corner's share of the light
    Range ink;            // grey of the bars
    Range paper;          // grey of the paper
    int quality;          // JPEG quality, or 0 for no JPEG
};

// The symbol with the drawn margins, turned by the drawn angle, lit unevenly,
// blurred and noised, then JPEG-compressed when the conditions ask. Throws
// std::runtime_error when the JPEG round trip is asked for and not available.
RenderedCase tightCrop(Sym sym, std::uint32_t seed, const CropConditions& conditions);

}  // namespace vantry::bench
