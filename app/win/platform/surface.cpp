#include "app/win/platform/surface.h"

#include <algorithm>

#include <QColor>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPolygonF>
#include <QRect>
#include <QStringList>

namespace vantry {
namespace {

// 96 dots per inch in the unit QImage keeps.
constexpr int kImageDotsPerMeter = 3780;

// The overlay's geometry puts pixel centres at integer coordinates: a 3-pixel
// line along y = 20 covers rows 19 to 21. The painter puts them half a pixel
// further, so vector shapes are shifted by that half.
constexpr qreal kPixelCentre = 0.5;

QPointF onPixelCentres(PointF p) { return {p.x + kPixelCentre, p.y + kPixelCentre}; }

QColor colourOf(std::uint32_t argb) { return QColor::fromRgba(argb); }

QStringList linesOf(const QString& text) { return text.split(QLatin1Char('\n')); }

QFont genericSansSerif() {
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setFamilies({QStringLiteral("sans-serif")});
    return font;
}

}  // namespace

Font::Font(std::string_view family, float points, bool bold)
    : font_(QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size()))) {
    // The hint steers the font system's own substitution toward sans-serif
    // faces when the family is missing.
    font_.setStyleHint(QFont::SansSerif);
    if (QFontInfo(font_).family().isEmpty()) font_ = genericSansSerif();
    font_.setPointSizeF(points);
    font_.setBold(bold);
}

QString Font::resolvedFamily() const { return QFontInfo(font_).family(); }

Surface::Surface(QImage& target) {
    target.setDotsPerMeterX(kImageDotsPerMeter);
    target.setDotsPerMeterY(kImageDotsPerMeter);
    client_ = {0, 0, target.width(), target.height()};
    begin(target);
}

Surface::Surface(QPaintDevice& device, const QRect& client) {
    client_ = {0, 0, client.width(), client.height()};
    begin(device);
    if (!painter_.isActive()) return;
    painter_.translate(client.topLeft());
    painter_.setClipRect(QRect(0, 0, client.width(), client.height()));
}

Surface::~Surface() {
    if (painter_.isActive()) painter_.end();
}

void Surface::begin(QPaintDevice& device) {
    // An image in a format the painter cannot draw on (an indexed palette)
    // leaves the surface inactive; every operation then does nothing.
    if (device.paintingActive()) return;
    painter_.begin(&device);
}

bool Surface::isActive() const { return painter_.isActive(); }

void Surface::drawBitmap(const QImage& image, std::int32_t x, std::int32_t y, std::int32_t width,
                         std::int32_t height) {
    if (!isActive()) return;
    painter_.save();
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter_.drawImage(QRect(x, y, width, height), image);
    painter_.restore();
}

void Surface::setSmoothingAntiAlias() {
    if (isActive()) painter_.setRenderHint(QPainter::Antialiasing, true);
}

void Surface::drawLine(const Pen& pen, PointF from, PointF to) {
    if (!isActive()) return;
    painter_.setPen(QPen(colourOf(pen.argb), pen.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter_.drawLine(onPixelCentres(from), onPixelCentres(to));
}

void Surface::setCompositingSourceOver() {
    if (isActive()) painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Surface::fillPolygon(const SolidBrush& brush, const Point* points, std::size_t count) {
    if (!isActive() || count == 0) return;
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(count));
    for (std::size_t i = 0; i < count; ++i) {
        polygon << onPixelCentres({static_cast<float>(points[i].x), static_cast<float>(points[i].y)});
    }
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(colourOf(brush.argb));
    painter_.drawPolygon(polygon, Qt::OddEvenFill);
    painter_.setBrush(Qt::NoBrush);
}

void Surface::fillRectangle(const SolidBrush& brush, const RectF& rect) {
    if (!isActive()) return;
    const QPointF origin = onPixelCentres({rect.x, rect.y});
    painter_.fillRect(QRectF(origin, QSizeF(rect.width, rect.height)), colourOf(brush.argb));
}

void Surface::setTextAntiAlias() {
    if (isActive()) painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

bool Surface::measureString(const Font& font, const QString& text, RectF& box) const {
    if (!isActive()) return false;
    const QFontMetricsF metrics(font.qfont(), painter_.device());
    qreal width = 0.0;
    const QStringList lines = linesOf(text);
    for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    box = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(metrics.lineSpacing() * static_cast<qreal>(lines.size()))};
    return true;
}

void Surface::drawString(const Font& font, const SolidBrush& brush, const QString& text, PointF topLeft) {
    if (!isActive()) return;
    const QFontMetricsF metrics(font.qfont(), painter_.device());
    painter_.setFont(font.qfont());
    painter_.setPen(colourOf(brush.argb));
    qreal baseline = static_cast<qreal>(topLeft.y) + metrics.ascent();
    for (const QString& line : linesOf(text)) {
        painter_.drawText(QPointF(static_cast<qreal>(topLeft.x), baseline), line);
        baseline += metrics.lineSpacing();
    }
}

bool GraphicsAvailable() {
    if (QGuiApplication::instance() == nullptr) return false;
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter;
    return painter.begin(&probe);
}

QString widen(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace vantry
