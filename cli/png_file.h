// PNG images read without Qt. Most images a scan meets are PNG, and loading
// Qt's image readers costs more than decoding a small picture, so they are
// decoded here: plain files by the direct decoder (png_fast.h), every other
// kind by libpng. The greys are those the Qt loader gives
// (LoadImageFile, then ConvertToGrey) for the same file, byte for byte: only
// the kinds whose greys are known to match are read, and every other file is
// declined and left to the Qt loader, which then reads it, or says what is
// wrong with it, in its own words.
#pragma once

#include <string>
#include <string_view>

#include "cli/png_fast.h"
#include "engine/types.h"

namespace vantry::cli {

// Replaces grey with the greys of the PNG file at path and returns true; or
// returns false, leaving grey as it was, when the file is declined: not a
// regular file, not a PNG image, of a kind not read here (16-bit channels,
// grey levels with a colour profile, a size over the loader's allocation
// limit), damaged, or when memory runs out. Prints nothing. Safe to call
// from several threads at once.
bool readPngFile(const std::string& path, GreyImage& grey);

// The same for a PNG image's bytes held in memory.
bool readPngBytes(std::string_view bytes, GreyImage& grey);

// The same, always with libpng, never the direct decoder: the reference the
// direct decoder's greys are checked against.
bool readPngBytesWithLibpng(std::string_view bytes, GreyImage& grey);

}  // namespace vantry::cli
