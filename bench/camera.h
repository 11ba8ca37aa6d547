// What a phone camera does to a printed symbol, as picture operations for the
// rendered benchmark: the view through a slightly tilted lens at a reduced
// scale, uneven light, lens blur, sensor noise and JPEG compression.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "tests/support/symbols.h"

namespace vantry::bench {

// A closed span of a drawn quantity.
struct Range {
    double least;
    double most;
};

// Draws from the generator's raw output, so that a seed gives the same
// pictures with any standard library (its distributions are its own).
class Dice {
public:
    explicit Dice(std::uint32_t seed) : generator_(seed) {}
    double uniform(double low, double high);           // in [low, high)
    double within(Range range) { return uniform(range.least, range.most); }
    std::uint32_t below(std::uint32_t count);          // in [0, count)
    bool chance(double probability);
    double gaussian();                                 // mean 0, deviation 1
private:
    std::uint32_t next() { return static_cast<std::uint32_t>(generator_()); }
    std::mt19937 generator_;
};

// The output picture's pixels looked up in the source: the output centre
// shows the source point (centreX, centreY); source pixels are `scale`
// output pixels wide, turned by `degrees`; the projective terms tiltX and
// tiltY change the scale by that fraction at `tiltSpan` output pixels from
// the centre, as a lens not quite parallel to the paper does.
struct View {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    double centreX = 0;
    double centreY = 0;
    double scale = 1;
    double degrees = 0;
    double tiltX = 0;
    double tiltY = 0;
    double tiltSpan = 1;
};

// Each output pixel is the mean of a grid of bilinear samples over its
// footprint in the source, so a large source shrinks as a sensor's pixels
// would average it rather than alias. Source pixels outside read `outside`.
test::Picture look(const test::Picture& source, const View& view, std::uint8_t outside);

// Light falling off across the picture: a linear ramp in a random direction
// or a bright spot, multiplying every pixel by a factor from darkest to 1.
void unevenLight(test::Picture& picture, double darkest, Dice& dice);

// Gaussian blur of the given deviation in pixels, edges repeated outward.
void gaussianBlur(test::Picture& picture, double sigma);

// Adds Gaussian noise of the given deviation in grey levels, clamped.
void sensorNoise(test::Picture& picture, double sigma, Dice& dice);

// Replaces the picture by itself saved as JPEG at the given quality
// (0..100) and loaded back; false, leaving it as it was, when Qt cannot.
bool jpegRoundTrip(test::Picture& picture, int quality);

// Writes the picture as PNG; false when the file cannot be written.
bool savePng(const test::Picture& picture, const std::string& path);

}  // namespace vantry::bench
