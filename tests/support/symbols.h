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

struct RenderSpec {
    std::uint32_t symbology = SYM_CODE39;  // one SYM_ bit
    std::string data;                      // as zint takes it for that symbology
    std::uint32_t moduleWidth = 3;         // pixels per narrow module
    std::uint32_t barHeight = 60;          // pixels
    std::uint32_t quietZone = 10;          // modules of white on every side
    bool humanReadable = false;            // print the text under the symbol
    bool addCheckCharacter = false;        // Code 39, I2of5, Code 11: zint adds its check
    bool fullAscii = false;                // Code 39 extended (zint's Code 39 Extended)
    double wideRatio = 3.0;                // wide/narrow for Code 39, I2of5, Codabar, Code 11 (2.0..3.0)
};

// Renders the symbol; throws std::runtime_error with zint's message on failure.
Picture render(const RenderSpec& spec);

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
