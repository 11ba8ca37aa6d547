// The printed scene of the rendered benchmark before the camera sees it: a
// symbol printed in grey ink on a label with lines of text, and boxes of
// other things on the table around it.
#pragma once

#include <cstdint>
#include <string>

#include "bench/camera.h"
#include "tests/support/symbols.h"

namespace vantry::bench {

constexpr std::uint32_t kQuietModules = 10;  // around the symbol as rendered, before any cropping
constexpr double kHalfTurnDegrees = 180.0;

// printf into a string, for the settings and descriptions of the sets.
std::string describe(const char* format, double a, double b, double c, double d, double e, double f);

// The width of the symbol's bars and spaces in pixels, quiet zones excluded.
std::uint32_t symbolWidth(const test::RenderSpec& spec);

// Black and white become the ink and paper greys of a print.
void printLevels(test::Picture& picture, double ink, double paper);

// The symbol with its quiet zone on a white label, one or two lines of text
// above it; module is the symbol's module in the picture's pixels.
test::Picture label(const test::Picture& symbol, std::uint32_t module, Dice& dice);

// Boxes of random grey on the background that keep off the given box: other
// things on the table beside the label.
void clutter(test::Picture& picture, double labelLeft, double labelTop, double labelRight, double labelBottom, Dice& dice);

// The box a w x h rectangle takes turned by degrees.
void turnedExtent(double w, double h, double degrees, double& bw, double& bh);

}  // namespace vantry::bench
