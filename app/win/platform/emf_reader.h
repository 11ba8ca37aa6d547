// Enhanced metafiles (EMF) read record by record into a picture.
#pragma once

#include <QByteArray>

#include "app/win/platform/metafile_canvas.h"

namespace vantry::metafile {

// The picture the EMF in bytes draws, in the reference device's pixels.
// Fails, naming why, on a damaged record, a file that ends early, or a
// record outside the set barcode pictures are drawn with (bitmaps, regions,
// arcs and the like), rather than drawing the picture wrong. Text is skipped.
Reading readEmf(const QByteArray& bytes);

}  // namespace vantry::metafile
