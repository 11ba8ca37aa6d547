#include "cli/png_greys.h"

#include <cstddef>

#include "scan/grey_conversion.h"

namespace vantry::cli {
namespace {

constexpr std::uint8_t kWhite = 255;
constexpr std::uint8_t kBlack = 0;

}  // namespace

// Grey levels as the Qt loader keeps them. One bit a pixel: black and white
// (a transparent level keeps its colour). Eight bits without a transparent
// level: an 8-bit grey image, each level its own grey. Otherwise: a table of
// the levels spread evenly over 0 to 255, in which the transparent level, if
// any, is transparent black, and the alpha is dropped on the way to grey.
GreyTable greyLevelTable(int bitDepth, std::optional<std::uint32_t> transparentLevel) {
    GreyTable greys{};
    if (bitDepth == 1) {
        greys[0] = kBlack;
        greys[1] = kWhite;
        return greys;
    }
    const std::size_t levels = std::size_t{1} << bitDepth;
    for (std::size_t level = 0; level < levels; ++level) {
        const auto value = static_cast<std::uint8_t>(level * kWhite / (levels - 1));
        greys[level] = lumaOf(value, value, value);
    }
    if (transparentLevel && *transparentLevel < levels) greys[*transparentLevel] = lumaOf(kBlack, kBlack, kBlack);
    return greys;
}

// A palette as the Qt loader keeps it: one bit a pixel, a black and white
// image whose table the palette overwrites, so that a palette of one colour
// leaves the second white; deeper, a table of the palette's own length,
// indices past its end read as 0. Transparency is dropped on the way to
// grey, the colour kept.
GreyTable paletteTable(int bitDepth, std::span<const PaletteColour> palette) {
    const auto greyOf = [&](std::size_t i) { return lumaOf(palette[i].red, palette[i].green, palette[i].blue); };
    GreyTable greys{};
    const std::size_t entries = std::size_t{1} << bitDepth;
    for (std::size_t i = 0; i < entries; ++i) {
        if (i < palette.size()) {
            greys[i] = greyOf(i);
        } else {
            greys[i] = bitDepth == 1 ? lumaOf(kWhite, kWhite, kWhite) : greyOf(0);
        }
    }
    return greys;
}

}  // namespace vantry::cli
