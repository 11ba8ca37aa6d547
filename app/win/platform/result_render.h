// The result view's picture: the image shrunk to fit, and over it every
// result's outline, tint, label and corners, or the not-found notice. Drawn
// through a Surface, so the window and an image file get the same picture.
#pragma once

#include <optional>

#include "app/win/platform/bitmap.h"
#include "app/win/platform/surface.h"
#include "engine/types.h"

namespace vantry {

// What one drawing shows. The view refers to the frame's image and results;
// it owns neither.
struct ResultPicture {
    const Bitmap* image = nullptr;  // nothing is drawn without one
    ResultList* results = nullptr;  // null draws no results
    double decodeSeconds = 0.0;
    bool showNotFound = false;
    // The options the results were read with; when they ask for the symbology
    // identifier, each label shows it before the text. Null shows none.
    const DecodeOptions* readWith = nullptr;
};

// The whole picture; returns the scale the image was drawn at, or nothing
// when there is no image.
std::optional<float> Render(Surface& surface, const ResultPicture& picture);

// Draws the image at the top-left, shrunk to fit the client area and never
// enlarged; returns the scale as a 32-bit float.
float DrawImageScaled(Surface& surface, const Bitmap& bitmap);

// Outline, tint, label and corner text of each result, in list order, with
// image coordinates multiplied by scale. readWith as in ResultPicture.
void DrawResults(Surface& surface, ResultList& results, double seconds, float scale,
                 const DecodeOptions* readWith = nullptr);

// "No barcodes was found." in red on a tinted box, centred in the client area.
void DrawNoBarcodes(Surface& surface);

}  // namespace vantry
