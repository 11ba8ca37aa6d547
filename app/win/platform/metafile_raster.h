// A metafile's picture drawn into pixels: sized so that its narrowest bar
// is kNarrowestBarPixels wide, on white, within the decode limit.
#pragma once

#include <string>

#include <QImage>

#include "app/win/platform/metafile_canvas.h"

namespace vantry::metafile {

// The engine reads a bar of three pixels reliably; a picture has no pixels
// of its own, so it is drawn at the scale that gives its narrowest bar this width.
constexpr double kNarrowestBarPixels = 3.0;
// White drawn around the frame, in narrowest bars: a generator's frame
// often ends at the outermost bars, and the readers of Code 39, Interleaved
// 2 of 5, Codabar and Code 11 need a light quiet zone beside them.
constexpr int kQuietMarginBars = 10;

struct Raster {
    QImage image;          // null on failure
    std::string failure;   // why, when image is null and memory was not the reason
    bool outOfMemory = false;
};

// Draws picture, or says why not: an empty or absurd frame, nothing drawn,
// or a size past the decode limit.
Raster rasterise(const Picture& picture);

}  // namespace vantry::metafile
