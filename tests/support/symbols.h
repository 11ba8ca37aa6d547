// Test symbols: rendered by libzint into grey images, placed on canvases,
// rotated, mirrored, blurred and noised. Deterministic for a given seed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/types.h"

namespace vantry::test {

// A grey image that can be copied and moved freely in tests.
struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // row-major, 0 black, 255 white

    Picture() = default;
    Picture(std::uint32_t w, std::uint32_t h, std::uint8_t fill = 255)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
    std::uint8_t& at(std::uint32_t x, std::uint32_t y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t at(std::uint32_t x, std::uint32_t y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

    // A GreyImage holding a copy of the pixels, maxValue 255.
    void toGrey(GreyImage& out) const;
};

// Data forms by symbology (what zint takes):
//   Code 128   any text zint can encode; zint picks the code sets.
//   Code 39    A-Z 0-9 - . space $ / + % without the asterisks, which zint
//              adds; zint silently upper-cases lowercase letters. With
//              fullAscii any ASCII text (zint's Code 39 Extended).
//   I2of5      digits; zint prefixes a 0 when the count (after any check
//              digit) would be odd.
//   EAN-13     12 digits (check digit computed) or 13 (check digit verified).
//   EAN-8      7 digits or 8 with the check digit.
//   UPC-A      11 digits or 12 with the check digit.
//   UPC-E      7 digits (number system 0 or 1, then six) or 8 with the
//              check digit.
//   Codabar    start and stop letters included: "A123B".
//   Code 11    digits and dashes.
//   DataBar, DataBar Limited   13 digits of the GTIN (zint adds "01" and
//              the check digit; Limited takes 0 or 1 first).
//   DataBar Expanded   zint's element strings with the application
//              identifiers in brackets: "[01]98898765432106[3202]012345".
// EAN/UPC data of any other length is refused rather than handed to zint,
// which would silently pad it to another symbol or read it as an add-on;
// an add-on is asked for through addOn instead.
struct RenderSpec {
    std::uint32_t symbology = SYM_CODE39;  // one SYM_ bit
    std::string data;                      // as zint takes it for that symbology
    std::uint32_t moduleWidth = 3;         // pixels per narrow module
    std::uint32_t barHeight = 60;          // pixels
    std::uint32_t quietZone = 10;          // modules of white on every side
    bool humanReadable = false;            // print the text under the symbol
    // Code 39: the modulo 43 check character. I2of5: the modulo 10 check
    // digit (weights 3 and 1). Codabar: the modulo 16 check character (not
    // in zint's printed text). Code 11: false means no check digit, true
    // zint's default of two (C and K).
    bool addCheckCharacter = false;
    bool fullAscii = false;                // Code 39 extended (zint's Code 39 Extended)
    // Code 128: GS1-128, data written as zint's element strings with the
    // application identifiers in brackets: "[01]09501101530003[10]AB12".
    bool gs1 = false;
    // EAN-13, EAN-8, UPC-A, UPC-E: a 2- or 5-digit add-on right of the symbol,
    // addOnGap modules away (0: zint's default, 7 for EAN and UPC-E, 9 for UPC-A).
    std::string addOn;
    std::uint32_t addOnGap = 0;
    // Wide/narrow for Code 39, I2of5, Codabar, Code 11 (2.0..3.0): a wide
    // element is round(wideRatio * moduleWidth) pixels, whatever ratio zint
    // itself uses (2 for Code 39, Codabar and Code 11, 3 for I2of5). The
    // other symbologies have fixed module multiples and ignore it.
    double wideRatio = 3.0;
    // DataBar: two rows (DataBar Stacked, or Stacked Omnidirectional with
    // stackedOmni). DataBar Expanded: Expanded Stacked with this many
    // segments (characters) per row; 0 for one row.
    bool stacked = false;
    bool stackedOmni = false;
    std::uint32_t segmentsPerRow = 0;
};

// True when the render asks for a symbol of several rows.
bool isStacked(const RenderSpec& spec);

// The horizontal bands of a stacked symbol as render draws them, top to
// bottom: every row of bars and every separator between rows, each as wide
// as the picture with its quiet zones left and right (none above or below).
std::vector<Picture> stackedBands(const RenderSpec& spec);

// Stacks bands (as stackedBands gives them) with quietPixels of white above and below.
Picture stackBands(const std::vector<Picture>& bands, std::uint32_t quietPixels);

// Renders the symbol; throws std::runtime_error with zint's message on failure.
// The picture is (quietZone * moduleWidth) white on every side of the bars,
// so the first bar starts at x = y = quietZone * moduleWidth. Bars are drawn
// from zint's module pattern, all barHeight tall. With humanReadable, zint's
// own text strip (with EAN/UPC guard bar extensions) is added under the bars;
// the bars and the picture width stay as without it.
Picture render(const RenderSpec& spec);

// Widths in pixels of the bars and spaces render draws, first bar first,
// quiet zones excluded. Throws like render.
std::vector<std::uint32_t> elementWidths(const RenderSpec& spec);

// The text zint prints under the symbol, with any check digit it computed
// ("1234567890128" for EAN-13 "123456789012", "*A*" for Code 39 "A").
std::string humanReadableText(const RenderSpec& spec);

// Draws alternating bars and spaces, a bar first, of the given pixel widths,
// barHeight tall, with quietPixels of white on every side: for symbols zint
// will not make, such as a wrong check digit or a damaged character.
Picture drawElements(const std::vector<std::uint32_t>& widths, std::uint32_t barHeight,
                     std::uint32_t quietPixels);

// Pastes picture into a white canvas of the given size with its top-left at (x, y).
Picture placeOnCanvas(const Picture& picture, std::uint32_t canvasWidth, std::uint32_t canvasHeight,
                      std::int32_t x, std::int32_t y);

// Rotates counter-clockwise on screen by degrees about the centre, with
// bilinear sampling; the result is enlarged to hold the whole rotated picture
// and the uncovered area is white.
Picture rotate(const Picture& picture, double degrees);

// Left-right mirror: the symbol's elements appear in reverse order.
Picture mirror(const Picture& picture);

// Box blur with the given radius in pixels.
Picture blur(const Picture& picture, std::uint32_t radius);

// Adds uniform noise in [-amplitude, amplitude], clamped, from a seeded generator.
Picture addNoise(const Picture& picture, std::uint32_t amplitude, std::uint32_t seed);

// Writes a binary PGM, for looking at a failing case.
void writePgm(const Picture& picture, const std::string& path);

}  // namespace vantry::test
