#include "app/win/platform/metafile_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <QPainter>
#include <QPen>

#include "scan/load_errors.h"

namespace vantry::metafile {
namespace {

// Figures narrower than this share of the frame's longer side do not set
// the scale: a hairline would otherwise blow a label up to any size. It
// also bounds the drawn picture to this many narrowest bars across.
constexpr double kMaxBarsAcross = 4096;
// The most pixels all the shapes together may cover, counted by their
// bounding boxes: a barcode covers its picture about twice (background and
// bars); a file of thousands of full-frame shapes would paint for minutes.
constexpr double kPaintBudgetPixels = 1u << 31;

std::string pixelsText(double value) {
    return std::to_string(static_cast<std::uint64_t>(value));
}

}  // namespace

Raster rasterise(const Picture& picture) {
    Raster out;
    const QRectF& frame = picture.frame;
    const double frameWidth = std::abs(frame.width());
    const double frameHeight = std::abs(frame.height());
    if (!(frameWidth > 0) || !(frameHeight > 0) || !std::isfinite(frameWidth) || !std::isfinite(frameHeight)) {
        out.failure = "its frame is empty";
        return out;
    }
    if (frameWidth > kCoordinateLimit || frameHeight > kCoordinateLimit || std::abs(frame.left()) > kCoordinateLimit ||
        std::abs(frame.top()) > kCoordinateLimit) {
        out.failure = "its frame of " + pixelsText(frameWidth) + " x " + pixelsText(frameHeight) +
                      " device units is larger than any picture";
        return out;
    }
    if (picture.shapes.empty()) {
        out.failure = "it draws nothing";
        return out;
    }

    const double floor = std::max(frameWidth, frameHeight) / kMaxBarsAcross;
    double narrowest = std::numeric_limits<double>::infinity();
    for (const Shape& shape : picture.shapes) {
        if (shape.narrowest >= floor) narrowest = std::min(narrowest, shape.narrowest);
    }
    if (!std::isfinite(narrowest)) narrowest = floor;  // hairlines only
    const double scale = kNarrowestBarPixels / narrowest;
    const double margin = kQuietMarginBars * kNarrowestBarPixels;
    const double width = std::ceil(frameWidth * scale) + 2 * margin;
    const double height = std::ceil(frameHeight * scale) + 2 * margin;
    const auto pixelWidth = static_cast<std::uint64_t>(width);
    const auto pixelHeight = static_cast<std::uint64_t>(height);
    if (scan::exceedsAllocationLimit(pixelWidth, pixelHeight)) {
        out.failure = "drawn with its narrowest bar " + pixelsText(kNarrowestBarPixels) + " pixels wide, " +
                      scan::overLimitText(pixelWidth, pixelHeight);
        return out;
    }

    QTransform toPixels;
    toPixels.translate(margin, margin);
    toPixels.scale(std::copysign(scale, frame.width()), std::copysign(scale, frame.height()));
    toPixels.translate(-frame.left(), -frame.top());

    const QRectF canvas(0, 0, width, height);
    double painted = 0;
    for (const Shape& shape : picture.shapes) {
        const double reach = shape.stroke ? shape.strokeWidth * scale / 2 + 1 : 0;
        const QRectF box =
            toPixels.mapRect(shape.path.boundingRect()).adjusted(-reach, -reach, reach, reach).intersected(canvas);
        painted += box.width() * box.height();
    }
    if (painted > kPaintBudgetPixels) {
        out.failure = "its shapes would paint " + pixelsText(painted) + " pixels, more than " +
                      pixelsText(kPaintBudgetPixels);
        return out;
    }

    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (image.isNull()) {
        out.outOfMemory = true;
        return out;
    }
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(toPixels);
    for (const Shape& shape : picture.shapes) {
        if (shape.clip) {
            painter.setClipPath(*shape.clip);
        } else {
            painter.setClipping(false);
        }
        if (shape.fill) painter.fillPath(shape.path, *shape.fill);
        if (shape.stroke) {
            QPen pen(*shape.stroke);
            pen.setStyle(shape.strokeStyle);
            if (shape.strokeWidth > 0) {
                pen.setWidthF(shape.strokeWidth);
            } else {
                pen.setCosmetic(true);
                pen.setWidth(1);
            }
            painter.strokePath(shape.path, pen);
        }
    }
    painter.end();
    out.image = std::move(image);
    return out;
}

}  // namespace vantry::metafile
