// Windows metafiles (WMF), placeable or not, read record by record into a picture.
#pragma once

#include <QByteArray>

#include "app/win/platform/metafile_canvas.h"

namespace vantry::metafile {

// The picture the WMF in bytes draws. Its frame is the window the file sets
// before it first draws, else the placeable header's bounding box, in
// logical units; a file with neither has no frame and fails, as does one
// with a damaged record, one that ends early, or one drawing with a record
// outside the set barcode pictures are drawn with. Text is skipped.
Reading readWmf(const QByteArray& bytes);

}  // namespace vantry::metafile
