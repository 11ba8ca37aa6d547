// A phone photograph of a printed label, drawn under given conditions: the
// render sets that photograph labels differ only in their ranges.
#pragma once

#include <cstdint>

#include "bench/camera.h"
#include "bench/render_sets.h"

namespace vantry::bench {

struct PhotoConditions {
    Range module;              // output pixels
    double mostTilt;           // scale change at half the picture's size from its centre
    Range blurModules;         // Gaussian deviation in modules
    Range noise;               // grey levels of deviation
    Range light;               // the darkest corner's share of the light
    Range quality;             // JPEG
    Range ink;                 // grey of the bars
    Range paper;               // grey of the label
    // The bar height: with barPixels, drawn in output pixels; otherwise a
    // share of the symbol's width, held within barModules.
    bool barPixels;
    Range barHeight;
    Range barModules;
};

// The label (symbol, quiet zone, text) in a picture of a cluttered table,
// turned by any angle, tilted, lit unevenly, blurred, noised and saved as
// JPEG. addOnDigits: 0, or an EAN/UPC add-on of 2 or 5 digits is printed
// and expected after the main number as comparableTextWithAddOn gives it.
// Throws std::runtime_error when the JPEG round trip is not available.
RenderedCase photograph(Sym sym, std::uint32_t seed, const PhotoConditions& conditions, std::uint32_t addOnDigits = 0);

}  // namespace vantry::bench
