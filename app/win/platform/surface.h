// The drawing surface the result view paints through: a bitmap into a
// rectangle, anti-aliased lines, alpha-blended fills and measured text, over a
// QPainter on a window or an image. Units are the target's pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include <QFont>
#include <QPainter>
#include <QString>

#include "app/core/overlay.h"

class QImage;
class QPaintDevice;
class QRect;

namespace vantry {

struct RectF {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct ClientRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t width() const { return right - left; }
    std::int32_t height() const { return bottom - top; }
};

struct Pen {
    std::uint32_t argb = 0;
    float width = 1.0f;
};

struct SolidBrush {
    std::uint32_t argb = 0;
};

// A bold or regular font of a named family at a size in points. When the
// family is not installed, the font system's nearest substitute serves (on
// Linux fontconfig maps Arial to a metric-compatible face); when nothing can
// be made from the name, the generic sans-serif family takes its place.
class Font {
public:
    Font(std::string_view family, float points, bool bold);
    const QFont& qfont() const { return font_; }
    // The family the font system actually draws with.
    QString resolvedFamily() const;

private:
    QFont font_;
};

// Draws text as one string per line broken only at '\n', from a top-left
// point, without wrapping or clipping.
class Surface {
public:
    // Paints on a whole image. An image surface has a fixed resolution of 96
    // dots per inch, the one the view has on a usual screen, so that font
    // sizes in points give the same pixels whatever the file said.
    explicit Surface(QImage& target);
    // Paints on a window inside client, given in the device's coordinates;
    // the surface's origin is client's top-left and nothing falls outside it.
    Surface(QPaintDevice& device, const QRect& client);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    bool isActive() const;
    // The area drawn on, in the surface's own coordinates (left and top 0).
    ClientRect clientRect() const { return client_; }

    // The image stretched into the integer rectangle.
    void drawBitmap(const QImage& image, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

    void setSmoothingAntiAlias();
    void drawLine(const Pen& pen, PointF from, PointF to);

    void setCompositingSourceOver();
    // Alternate (even-odd) fill rule.
    void fillPolygon(const SolidBrush& brush, const Point* points, std::size_t count);
    void fillRectangle(const SolidBrush& brush, const RectF& rect);

    void setTextAntiAlias();
    // The bounding box of text laid out from (0, 0); false when the surface
    // cannot measure.
    bool measureString(const Font& font, const QString& text, RectF& box) const;
    void drawString(const Font& font, const SolidBrush& brush, const QString& text, PointF topLeft);

private:
    void begin(QPaintDevice& device);

    QPainter painter_;
    ClientRect client_;
};

// Whether drawing works in this process: a GUI application object exists and
// a painter can start on an image.
bool GraphicsAvailable();

// Narrow strings reach the surface one byte per character, so that every byte
// of a decoded text shows as one character whatever the bytes are.
QString widen(std::string_view text);

}  // namespace vantry
