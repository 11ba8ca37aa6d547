#include "app/win/platform/result_render.h"

#include "app/core/overlay.h"

namespace vantry {
namespace {

// The fonts, pen and brushes of one DrawResults call, made once for all results.
struct OverlayResources {
    Pen outline{kOutlineColour, kOutlineWidth};
    Font labelFont{kOverlayFontFamily, kLabelFontPoints, true};
    Font cornerFont{kOverlayFontFamily, kCornerFontPoints, true};
    SolidBrush tint{kTintColour};
    SolidBrush text{kTextColour};
};

void drawOutline(Surface& surface, const Pen& pen, const Corners& corners, float scale) {
    surface.setSmoothingAntiAlias();
    for (const auto& [from, to] : kOutlineSegments) {
        surface.drawLine(pen, scaledPoint(corners[from], scale), scaledPoint(corners[to], scale));
    }
}

void fillTint(Surface& surface, const SolidBrush& brush, const Corners& corners, float scale) {
    std::array<Point, kPerimeterOrder.size()> polygon{};
    for (std::size_t i = 0; i < kPerimeterOrder.size(); ++i) {
        polygon[i] = scaledPixel(corners[kPerimeterOrder[i]], scale);
    }
    surface.setCompositingSourceOver();
    surface.fillPolygon(brush, polygon.data(), polygon.size());
}

void drawResult(Surface& surface, const OverlayResources& resources, BarcodeResult& result, double seconds,
                float scale, const DecodeOptions* readWith) {
    drawOutline(surface, resources.outline, result.corners, scale);

    const Point centre = symbolCentre(result.corners);
    PointF anchor = scaledPoint(centre, scale);
    const QString label = widen(resultLabel(result, seconds, readWith));
    // An unmeasured label stays with its top-left on the centre.
    float labelHeight = 0.0f;
    RectF box;
    if (surface.measureString(resources.labelFont, label, box)) {
        anchor = centredBoxOrigin(anchor, box.width, box.height);
        labelHeight = box.height;
    }

    fillTint(surface, resources.tint, result.corners, scale);

    surface.setTextAntiAlias();
    surface.drawString(resources.labelFont, resources.text, label, anchor);
    // The corners go under the label, left edges aligned.
    anchor.y += labelHeight;
    surface.drawString(resources.cornerFont, resources.text, widen(cornerText(result.corners)), anchor);
}

}  // namespace

std::optional<float> Render(Surface& surface, const ResultPicture& picture) {
    if (picture.image == nullptr) return std::nullopt;
    const float scale = DrawImageScaled(surface, *picture.image);
    if (picture.results != nullptr) {
        DrawResults(surface, *picture.results, picture.decodeSeconds, scale, picture.readWith);
    }
    if (picture.showNotFound) DrawNoBarcodes(surface);
    return scale;
}

float DrawImageScaled(Surface& surface, const Bitmap& bitmap) {
    const ClientRect client = surface.clientRect();
    const float scale = fitScale(client.width(), client.height(), bitmap.width(), bitmap.height());
    const Extent drawn = scaledExtent(bitmap.width(), bitmap.height(), scale);
    surface.drawBitmap(bitmap.image(), 0, 0, drawn.width, drawn.height);
    return scale;
}

void DrawResults(Surface& surface, ResultList& results, double seconds, float scale,
                 const DecodeOptions* readWith) {
    if (results.count() == 0) return;
    const OverlayResources resources;
    // Later results are drawn over earlier ones.
    for (std::uint32_t i = 0; i < results.count(); ++i) {
        drawResult(surface, resources, results[i], seconds, scale, readWith);
    }
}

void DrawNoBarcodes(Surface& surface) {
    const ClientRect client = surface.clientRect();
    const PointF centre = clientCentre(client.left, client.top, client.right, client.bottom);
    const Font font(kOverlayFontFamily, kNoticeFontPoints, true);
    const SolidBrush notice{kNoticeColour};
    const QString text = widen(kNotFoundText);

    RectF box;
    PointF position = centre;
    if (surface.measureString(font, text, box)) {
        position = centredBoxOrigin(centre, box.width, box.height);
    } else {
        box = {};
    }

    surface.setCompositingSourceOver();
    surface.fillRectangle(SolidBrush{kTintColour}, {position.x, position.y, box.width, box.height});
    surface.setTextAntiAlias();
    surface.drawString(font, notice, text, position);
}

}  // namespace vantry
