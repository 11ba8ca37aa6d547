// A direct decoder for the PNG files most scans meet: not interlaced, at most
// 8 bits a sample, no chunk that changes the greys beyond the palette. It
// checks the chunks itself, inflates the image data in one call with
// libdeflate and unfilters the rows as it turns them into greys, which costs
// far less than libpng's row-by-row reading. Every other file, and every
// file it finds anything wrong with, it declines, for libpng to read as
// before (png_file.cpp): the greys it gives are libpng's, byte for byte.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/types.h"

namespace vantry::cli {

// The bytes every PNG file starts with, its signature.
constexpr std::size_t kPngSignatureBytes = 8;

// Whether bytes begin with the PNG signature.
bool startsLikePng(std::string_view bytes);

// Replaces grey with the greys of the PNG file whose bytes (signature and
// all) are given and returns true; or returns false, leaving grey as it was,
// for a file it leaves to libpng: interlaced, 16-bit, grey levels with a
// transparent level or a colour profile, a size over the loader's allocation
// limit or libpng's, a damaged or truncated file, a checksum that does not
// match, a chunk out of its place, or memory running out. Never throws; safe
// to call from several threads at once.
bool readPngFast(std::string_view bytes, GreyImage& grey);

}  // namespace vantry::cli
