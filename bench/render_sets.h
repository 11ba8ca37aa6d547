// The two sets of rendered pictures: phone photographs of printed symbols,
// and tight crops of small upright symbols. Each case is drawn from its own
// seed, so a run is repeatable and any one picture can be made again alone.
#pragma once

#include <cstdint>
#include <string>

#include "bench/symbology.h"
#include "tests/support/symbols.h"

namespace vantry::bench {

struct RenderedCase {
    Sym sym = Sym::Other;
    std::string expected;  // in the form comparableText gives
    std::string settings;  // how it was made, for listings
    test::Picture picture;
};

// A label with the symbol and some text on it, photographed: modules of
// 1.3-2.6 px, any angle, a few percent of perspective, uneven light, blur of
// deviation 0.3-0.6 module, sensor noise, JPEG at quality 60-85. Throws
// std::runtime_error when the JPEG round trip is not available.
RenderedCase photoCase(Sym sym, std::uint32_t seed);

// An upright symbol cut out with 0-3 modules of margin on every side: modules
// of 1.5-3 px, pictures 20-90 px high, mild blur and noise.
RenderedCase tightCropCase(Sym sym, std::uint32_t seed);

// A thin strip cut out of an upright symbol, harder than the tight crops:
// modules of 1.2-2 px, 13-40 px high, blur of deviation 0.4-1 module, ink
// 20-70 on paper 150-215, JPEG at quality 30-75. Not in the default run.
RenderedCase hardStripCase(Sym sym, std::uint32_t seed);

// How each set is made, in a sentence for the report.
std::string photoDescription();
std::string tightCropDescription();
std::string hardStripDescription();

}  // namespace vantry::bench
