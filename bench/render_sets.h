// The sets of rendered pictures: phone photographs of printed symbols, tight
// crops of small upright symbols, and harder kinds of each, close-ups out of
// focus and EAN/UPC symbols with add-ons. Each case is drawn from its own
// seed, so a run is repeatable and any one picture can be made again alone.
#pragma once

#include <cstdint>
#include <string>

#include "bench/symbology.h"
#include "tests/support/symbols.h"

namespace vantry::bench {

// Which case of a set to draw: its symbology, its seed, and how many cases
// of that symbology came before it in the set (sets that split their cases
// in two kinds alternate on it, so each symbology gets half of each).
struct CaseDraw {
    Sym sym = Sym::Other;
    std::uint32_t seed = 0;
    std::uint32_t round = 0;
};

struct RenderedCase {
    Sym sym = Sym::Other;
    std::string expected;  // in the form comparableText gives, or comparableTextWithAddOn with an add-on
    std::string settings;  // how it was made, for listings
    test::Picture picture;
    // With an add-on: the main number alone as comparableText gives it, and
    // the add-on's digits. A read of either alone has missed the pair
    // without being wrong. Both empty without an add-on.
    std::string mainNumber;
    std::string addOn;
};

// A label with the symbol and some text on it, photographed: modules of
// 1.3-2.6 px, any angle, a few percent of perspective, uneven light, blur of
// deviation 0.3-0.6 module, sensor noise, JPEG at quality 60-85. Throws
// std::runtime_error when the JPEG round trip is not available.
RenderedCase photoCase(const CaseDraw& draw);

// An upright symbol cut out with 0-3 modules of margin on every side: modules
// of 1.5-3 px, pictures 20-90 px high, mild blur and noise.
RenderedCase tightCropCase(const CaseDraw& draw);

// The photograph in worse conditions: a thin strip of bars (13-78 px high),
// more perspective, greyer ink on darker paper, light falling to 45%, defocus
// of 0.15-1 module, JPEG at quality 30-75.
RenderedCase hardPhotoCase(const CaseDraw& draw);

// Tighter crops: modules of 1.2-2 px, 12-60 px high, every other round
// blurred by 0.6 px, JPEG at quality 60.
RenderedCase hardCropCase(const CaseDraw& draw);

// EAN-13 and UPC-A close up and out of focus (defocus_close_up.cpp).
RenderedCase defocusCase(const CaseDraw& draw);

// EAN/UPC with an add-on, 2 digits in even rounds and 5 in odd ones, under
// the conditions of photoCase.
RenderedCase addOnCase(const CaseDraw& draw);

// How each set is made, in a sentence for the report.
std::string photoDescription();
std::string tightCropDescription();
std::string hardPhotoDescription();
std::string hardCropDescription();
std::string defocusDescription();
std::string addOnDescription();

}  // namespace vantry::bench
