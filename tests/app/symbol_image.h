// Rendered test symbols as Qt images, for the tests that hand the
// application image files.
#pragma once

#include <cstdint>

#include <QImage>

#include "tests/support/symbols.h"

namespace vantry::test {

inline QImage toQImage(const Picture& picture) {
    QImage image(static_cast<int>(picture.width), static_cast<int>(picture.height), QImage::Format_Grayscale8);
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            image.scanLine(static_cast<int>(y))[x] = picture.at(x, y);
        }
    }
    return image;
}

// A Code 39 symbol reading data, with white around it.
inline QImage code39Image(const char* data) {
    RenderSpec spec;
    spec.symbology = SYM_CODE39;
    spec.data = data;
    const Picture symbol = render(spec);
    return toQImage(placeOnCanvas(symbol, symbol.width + 80, 220, 40, 50));
}

// A 4000 x 3000 picture, the size of a camera's photograph, of a Code 39
// symbol reading data: converting and decoding it takes long enough for the
// window's event loop to turn many times meanwhile.
inline QImage largeCode39Image(const char* data) {
    constexpr int kPhotoWidth = 4000;
    constexpr int kPhotoHeight = 3000;
    return code39Image(data).scaled(kPhotoWidth, kPhotoHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace vantry::test
