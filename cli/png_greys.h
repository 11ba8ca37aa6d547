// The greys the Qt loader gives the samples of PNG grey-level and palette
// images, as a table indexed by sample value. Both of the command's PNG
// decoders (libpng's and the direct one for plain files) look samples up in
// these tables, so that they agree with each other and with the Qt loader.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace vantry::cli {

using GreyTable = std::array<std::uint8_t, 256>;

// One palette entry, as the file stores it.
struct PaletteColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// The grey of each level of a grey-level image of bitDepth 1, 2, 4 or 8 bits,
// given the level its tRNS chunk marks transparent, if any.
GreyTable greyLevelTable(int bitDepth, std::optional<std::uint32_t> transparentLevel);

// The grey of each index of a palette image of bitDepth 1, 2, 4 or 8 bits
// whose palette (at least one colour, at most 2^bitDepth) is given.
// Transparency plays no part.
GreyTable paletteTable(int bitDepth, std::span<const PaletteColour> palette);

}  // namespace vantry::cli
