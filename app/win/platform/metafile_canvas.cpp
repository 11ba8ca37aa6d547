/*
 * Turns state changes and drawing calls into a list of outlines in device units, ready to be
 * painted. Setters that touch the mapping rebuild mapping_ through remap(); drawing calls map
 * their points at once, so a later mapping change does not move them. The result then joins the
 * open path or goes to draw(), which copies the current pen, brush, fill rule and clip into a
 * Shape. Filling or stroking a path needs beginPath and endPath first, and uses the state in force
 * at the time of painting. The first failure is kept, and draw() adds nothing after it.
 */
#include "app/win/platform/metafile_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include <QPolygonF>

namespace vantry::metafile {
namespace {

// A barcode picture draws tens to thousands of shapes; the limit keeps a
// file of millions of tiny records from holding gigabytes of paths.
constexpr std::size_t kMaxShapes = 1 << 18;
// Points all the shapes together may hold: a label's worth many times
// over, and a bound on the memory paths take (some 40 bytes a point).
constexpr std::size_t kMaxPoints = std::size_t{1} << 22;
// Nesting of saved states and live objects that no real picture reaches.
constexpr std::size_t kMaxSavedStates = 1024;
constexpr std::size_t kMaxObjects = 1 << 16;
// The exact width search visits every pair of edge and vertex; a bar has
// four or five vertices, and a polygon with more than this many is measured
// by its bounding box.
constexpr int kMaxExactWidthVertices = 64;

// Millimetres per logical unit of the fixed mapping modes, Text first.
constexpr std::array<double, 6> kMillimetresPerUnit = {
    0.0, 0.1, 0.01, 0.254, 0.0254, 25.4 / 1440.0,
};
// Modes count from 1, so remap() reads entry mode - 1: HiMetric is 3 and takes entry 2, 0.01 mm. A
// mode added before Twips needs its own entry here.
static_assert(kMillimetresPerUnit.size() == static_cast<std::size_t>(MapMode::Twips));

// Mix mode R2_COPYPEN: the pen's or brush's colour replaces the pixel.
constexpr std::uint32_t kCopyPen = 13;

// Stock objects, by number.
enum Stock : std::uint32_t {
    // The order is the numbering: NullBrush is 5, WhitePen 6, NullPen 8. Moving a name changes
    // which record number selects it.
    WhiteBrush = 0, LightGreyBrush, GreyBrush, DarkGreyBrush, BlackBrush, NullBrush,
    WhitePen, BlackPen, NullPen,
    DcBrush = 18, DcPen = 19,
};

// Styles 0 to 4 index the table. draw() leaves out null pens and createPen refuses styles above 6,
// so the solid fallback serves the inside-frame pen.
Qt::PenStyle qtPenStyle(std::uint32_t style) {
    constexpr std::array<Qt::PenStyle, 5> kStyles = {
        Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine,
    };
    static_assert(kStyles.size() == kPenDotDotDash + 1);
    return style <= kPenDotDotDash ? kStyles[style] : Qt::SolidLine;
}

}  // namespace

// A 10 by 3 bar spreads 3 across its long edges and 10 across its short ones, so the answer is 3.
// A result of 0 means there is nothing to measure, and callers skip it.
double narrowestWidth(const QPolygonF& polygon) {
    QPolygonF points = polygon;
    // A repeated closing point is no extra vertex; left in, it would let a two-point line pass the
    // three-point test below.
    if (points.size() > 1 && points.front() == points.back()) points.removeLast();
    if (points.size() < 3) return 0;
    if (points.size() > kMaxExactWidthVertices) {
        // The box follows the device axes, so a slanted polygon can measure wider here than it
        // really is.
        const QRectF box = points.boundingRect();
        return std::min(box.width(), box.height());
    }
    double best = std::numeric_limits<double>::infinity();
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QPointF a = points[i];
        // The modulo joins the last vertex back to the first, so the closing edge is measured too.
        const QPointF b = points[(i + 1) % points.size()];
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        // Two equal neighbours make an edge without a direction, and dividing by its length would
        // give NaN.
        if (length == 0) continue;
        // The edge turned a quarter and scaled to length 1, so the products below are distances in
        // device units. The edge (0,0) to (10,0) gives (0,1).
        const QPointF normal((a.y() - b.y()) / length, (b.x() - a.x()) / length);
        double low = std::numeric_limits<double>::infinity();
        double high = -low;
        for (const QPointF& p : points) {
            const double along = (p.x() - a.x()) * normal.x() + (p.y() - a.y()) * normal.y();
            low = std::min(low, along);
            high = std::max(high, along);
        }
        best = std::min(best, high - low);
    }
    // Still infinite when every vertex coincides and no edge was measured.
    return std::isfinite(best) ? best : 0;
}

Canvas::Canvas(double pixelsPerMillimetre) : pixelsPerMillimetre_(pixelsPerMillimetre) { remap(); }

// Later failures are often consequences of the first, so they do not replace it. This only records
// the reason; the caller still has to return.
void Canvas::fail(const std::string& reason) {
    if (failure_.empty()) failure_ = reason;
}

// Logical to device: the world transform, then the page's window to viewport.
void Canvas::remap() {
    const State& s = state_;
    double sx = 1;
    double sy = 1;
    const auto mode = static_cast<std::size_t>(s.mapMode);
    if (s.mapMode == MapMode::Isotropic || s.mapMode == MapMode::Anisotropic) {
        // The extents start at 1 and their setters refuse 0, so the division is defined. A window
        // of 1000 shown on a viewport of 500 gives 0.5.
        sx = s.viewportExtent.x() / s.windowExtent.x();
        sy = s.viewportExtent.y() / s.windowExtent.y();
        if (s.mapMode == MapMode::Isotropic) {
            // Both axes take the smaller scale, and each keeps its own direction: 2 and -0.5
            // become 0.5 and -0.5.
            const double common = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(common, sx);
            sy = std::copysign(common, sy);
        }
    } else if (s.mapMode != MapMode::Text) {
        // At 4 pixels per millimetre, HiMetric gives 0.01 * 4 = 0.04 pixels per unit.
        sx = kMillimetresPerUnit[mode - 1] * pixelsPerMillimetre_;
        sy = -sx;  // the metric and English modes count y upwards
    }
    QTransform page;
    // QTransform applies the last call to a point first, so these read backwards: subtract the
    // window origin, scale, add the viewport origin. With origins 100 and 10 and scale 0.5, x =
    // 120 goes to 20, 10, then 20.
    page.translate(s.viewportOrigin.x(), s.viewportOrigin.y());
    page.scale(sx, sy);
    page.translate(-s.windowOrigin.x(), -s.windowOrigin.y());
    // In Qt's products the left factor applies first, so swapping these would run the page mapping
    // before the world transform.
    mapping_ = s.world * page;
}

QPointF Canvas::toDevice(QPointF logical) const { return mapping_.map(logical); }

bool Canvas::checkedDevice(QPointF logical, QPointF& device) {
    device = toDevice(logical);
    // The finite test is needed beside the limit, because NaN compares false with any bound and
    // would pass it.
    if (!std::isfinite(device.x()) || !std::isfinite(device.y()) || std::abs(device.x()) > kCoordinateLimit ||
        std::abs(device.y()) > kCoordinateLimit) {
        fail("a point lies far outside any picture");
        return false;
    }
    return true;
}

// Maps all the points or fails; after a failure device may hold only some of them, so callers drop
// it.
bool Canvas::devicePolygon(const std::vector<QPointF>& logical, QPolygonF& device) {
    device.clear();
    // The count runs over the canvas's whole life, clip corners included, and is checked before
    // any memory is reserved.
    points_ += logical.size();
    if (points_ > kMaxPoints) {
        fail("more than " + std::to_string(kMaxPoints) + " points");
        return false;
    }
    device.reserve(static_cast<qsizetype>(logical.size()));
    for (const QPointF& p : logical) {
        QPointF d;
        if (!checkedDevice(p, d)) return false;
        device.append(d);
    }
    return true;
}

void Canvas::setMapMode(std::uint32_t mode) {
    // Checked before the cast, since remap() uses the mode as a table index.
    if (mode < static_cast<std::uint32_t>(MapMode::Text) || mode > static_cast<std::uint32_t>(MapMode::Anisotropic)) {
        fail("an unknown mapping mode " + std::to_string(mode));
        return;
    }
    state_.mapMode = static_cast<MapMode>(mode);
    remap();
}

void Canvas::setWindowOrigin(QPointF origin) {
    state_.windowOrigin = origin;
    remap();
}

// A zero extent would divide by zero; the system refuses it and keeps the
// extent it had, and so does the canvas.
void Canvas::setWindowExtent(QPointF extent) {
    if (extent.x() == 0 || extent.y() == 0) return;
    state_.windowExtent = extent;
    remap();
}

void Canvas::setViewportOrigin(QPointF origin) {
    state_.viewportOrigin = origin;
    remap();
}

void Canvas::setViewportExtent(QPointF extent) {
    // A zero viewport extent would flatten the picture onto a line, so the old extent stays, as
    // for the window.
    if (extent.x() == 0 || extent.y() == 0) return;
    state_.viewportExtent = extent;
    remap();
}

void Canvas::scaleViewportExtent(double xNum, double xDenom, double yNum, double yDenom) {
    if (xDenom == 0 || yDenom == 0) return;
    // Extent 200 scaled by 3/4 becomes 150. Going through the setter means a zero numerator also
    // leaves the extent as it was.
    setViewportExtent(QPointF(state_.viewportExtent.x() * xNum / xDenom, state_.viewportExtent.y() * yNum / yDenom));
}

void Canvas::scaleWindowExtent(double xNum, double xDenom, double yNum, double yDenom) {
    if (xDenom == 0 || yDenom == 0) return;
    setWindowExtent(QPointF(state_.windowExtent.x() * xNum / xDenom, state_.windowExtent.y() * yNum / yDenom));
}

void Canvas::setWorldTransform(const QTransform& world) {
    state_.world = world;
    remap();
}

void Canvas::modifyWorldTransform(const QTransform& world, std::uint32_t mode) {
    switch (mode) {
        // This mode ignores the matrix passed in.
        case 1: state_.world = QTransform(); break;
        case 2: state_.world = world * state_.world; break;  // the new transform applies first
        case 3: state_.world = state_.world * world; break;
        case 4: state_.world = world; break;
        default: fail("an unknown world transform mode " + std::to_string(mode)); return;
    }
    remap();
}

void Canvas::createPen(std::uint32_t index, std::uint32_t style, double width, QColor colour) {
    // Only the low four bits choose the style, so 0x10002 counts as style 2.
    const std::uint32_t kind = style & kPenStyleMask;
    if (kind > kPenInsideFrame) {
        fail("a pen of style " + std::to_string(kind) + " that is not drawn here");
        return;
    }
    if (objects_.size() >= kMaxObjects) {
        fail("more than " + std::to_string(kMaxObjects) + " objects at once");
        return;
    }
    // An object already at this index is replaced. The brush stays empty, so selecting this object
    // leaves the current brush alone.
    objects_[index] = Object{Pen{kind, std::abs(width), colour}, std::nullopt};
}

void Canvas::createBrush(std::uint32_t index, std::uint32_t style, QColor colour) {
    if (style != kBrushSolid && style != kBrushNull) {
        fail("a brush of style " + std::to_string(style) + " (patterns and hatches are not drawn here)");
        return;
    }
    if (objects_.size() >= kMaxObjects) {
        fail("more than " + std::to_string(kMaxObjects) + " objects at once");
        return;
    }
    objects_[index] = Object{std::nullopt, Brush{style, colour}};
}

void Canvas::createInertObject(std::uint32_t index) {
    if (objects_.size() >= kMaxObjects) {
        fail("more than " + std::to_string(kMaxObjects) + " objects at once");
        return;
    }
    objects_[index] = Object{};
}

// Selecting an object that was never made is an error the system ignores;
// so does the canvas, keeping the pen and brush it had.
void Canvas::selectObject(std::uint32_t index) {
    const auto found = objects_.find(index);
    if (found == objects_.end()) return;
    // The pen is copied into the state, so deleting the object later does not change what is being
    // drawn with.
    if (found->second.pen) state_.pen = *found->second.pen;
    if (found->second.brush) state_.brush = *found->second.brush;
}

void Canvas::selectStockObject(std::uint32_t stock) {
    constexpr int kLightGrey = 0xC0;
    constexpr int kGrey = 0x80;
    constexpr int kDarkGrey = 0x40;
    switch (stock) {
        // The DC brush and pen are drawn in fixed colours, white here and black below.
        case WhiteBrush: case DcBrush: state_.brush = Brush{kBrushSolid, Qt::white}; break;
        case LightGreyBrush: state_.brush = Brush{kBrushSolid, QColor(kLightGrey, kLightGrey, kLightGrey)}; break;
        case GreyBrush: state_.brush = Brush{kBrushSolid, QColor(kGrey, kGrey, kGrey)}; break;
        case DarkGreyBrush: state_.brush = Brush{kBrushSolid, QColor(kDarkGrey, kDarkGrey, kDarkGrey)}; break;
        case BlackBrush: state_.brush = Brush{kBrushSolid, Qt::black}; break;
        case NullBrush: state_.brush = Brush{kBrushNull, Qt::white}; break;
        // Stock pens have width 0, which a Shape takes as one output pixel at any scale.
        case WhitePen: state_.pen = Pen{kPenSolid, 0, Qt::white}; break;
        case BlackPen: case DcPen: state_.pen = Pen{kPenSolid, 0, Qt::black}; break;
        case NullPen: state_.pen = Pen{kPenNull, 0, Qt::black}; break;
        default: break;  // fonts and the palette
    }
}

void Canvas::deleteObject(std::uint32_t index) { objects_.erase(index); }

void Canvas::setPolyFillMode(std::uint32_t mode) {
    // Any value other than winding gives the alternate rule.
    state_.fillRule = mode == kFillWinding ? Qt::WindingFill : Qt::OddEvenFill;
}

void Canvas::setMixMode(std::uint32_t rop2) {
    // Other modes combine the colour with the pixels beneath, and a Shape has no field to carry
    // that.
    if (rop2 != kCopyPen) fail("the mix mode " + std::to_string(rop2) + " that is not drawn here");
}

void Canvas::saveState() {
    if (saved_.size() >= kMaxSavedStates) {
        fail("more than " + std::to_string(kMaxSavedStates) + " saved states");
        return;
    }
    // Copies the mapping settings, pen, brush, fill rule, clip and position. The object table and
    // the open path are not part of it.
    saved_.push_back(state_);
}

// relative < 0 counts back from the last saved state, relative > 0 names
// one by its place from the first; anything else the system refuses.
void Canvas::restoreState(std::int32_t relative) {
    const auto depth = static_cast<std::int64_t>(saved_.size());
    // With three states saved, -1 gives index 2 and 1 gives index 0; -4 gives -1 and is refused
    // below.
    const std::int64_t target = relative < 0 ? depth + relative : std::int64_t{relative} - 1;
    if (relative == 0 || target < 0 || target >= depth) return;
    state_ = saved_[static_cast<std::size_t>(target)];
    // The restored state and those saved after it are dropped, so it can be restored only once.
    // The copy above must come first.
    saved_.resize(static_cast<std::size_t>(target));
    // mapping_ is not part of State, so it has to be rebuilt from the restored settings.
    remap();
}

void Canvas::intersectClip(const QRectF& logical) {
    QPolygonF corners;
    // All four corners are mapped, so under a rotating transform the clip turns with the drawing.
    const std::vector<QPointF> points = {logical.topLeft(), logical.topRight(), logical.bottomRight(),
                                         logical.bottomLeft()};
    if (!devicePolygon(points, corners)) return;
    QPainterPath area;
    area.addPolygon(corners);
    area.closeSubpath();
    // A new clip can only narrow the one in force; resetClip() is what widens it again.
    state_.clip = state_.clip ? state_.clip->intersected(area) : area;
}

void Canvas::resetClip() { state_.clip.reset(); }

double Canvas::penWidthInDevice() const {
    // The root of the area scale gives one width for both axes: scales of 2 and 8 have determinant
    // 16, so the pen widens by 4.
    return state_.pen.width * std::sqrt(std::abs(mapping_.determinant()));
}

void Canvas::draw(QPainterPath path, bool filled, bool stroked, double narrowestFill) {
    if (failed()) return;
    const bool fills = filled && state_.brush.style != kBrushNull;
    const bool strokes = stroked && state_.pen.style != kPenNull;
    // A shape with no ink is left out, so it does not count towards the limit below.
    if (!fills && !strokes) return;
    if (shapes_.size() >= kMaxShapes) {
        fail("more than " + std::to_string(kMaxShapes) + " shapes");
        return;
    }
    Shape shape;
    path.setFillRule(state_.fillRule);
    shape.path = std::move(path);
    shape.clip = state_.clip;
    if (fills) {
        shape.fill = state_.brush.colour;
        shape.narrowest = narrowestFill;
    }
    if (strokes) {
        shape.stroke = state_.pen.colour;
        shape.strokeWidth = penWidthInDevice();
        shape.strokeStyle = qtPenStyle(state_.pen.style);
        // The thinner of fill and pen wins: a figure 12 wide with a pen of 3 records 3. A pen of
        // width 0 has no device width to compare.
        if (shape.strokeWidth > 0 && (shape.narrowest == 0 || shape.strokeWidth < shape.narrowest)) {
            shape.narrowest = shape.strokeWidth;
        }
    }
    shapes_.push_back(std::move(shape));
}

void Canvas::rectangle(const QRectF& logical) {
    // Sent as a polygon because a rotated rectangle is no longer upright in device units.
    polygons({{logical.topLeft(), logical.topRight(), logical.bottomRight(), logical.bottomLeft()}});
}

// All figures share one path, so the fill rule works across them: under the alternate rule, a
// figure inside another cuts a hole.
void Canvas::polygons(const std::vector<std::vector<QPointF>>& logical) {
    QPainterPath path;
    double narrowest = 0;
    for (const std::vector<QPointF>& figure : logical) {
        QPolygonF device;
        if (!devicePolygon(figure, device)) return;
        if (device.isEmpty()) continue;
        path.addPolygon(device);
        path.closeSubpath();
        const double width = narrowestWidth(device);
        if (width > 0 && (narrowest == 0 || width < narrowest)) narrowest = width;
    }
    // No width is kept here; it is measured from the whole path once that is filled.
    if (inPath_) {
        path_.addPath(path);
        return;
    }
    draw(std::move(path), true, true, narrowest);
}

// Unlike polygons, the lines stay open and are never filled, and the current position does not
// move.
void Canvas::polylines(const std::vector<std::vector<QPointF>>& logical) {
    QPainterPath path;
    for (const std::vector<QPointF>& line : logical) {
        QPolygonF device;
        if (!devicePolygon(line, device)) return;
        if (device.isEmpty()) continue;
        path.addPolygon(device);
    }
    if (inPath_) {
        path_.addPath(path);
        return;
    }
    draw(std::move(path), false, true, 0);
}

void Canvas::moveTo(QPointF logical) {
    QPointF device;
    if (!checkedDevice(logical, device)) return;
    // Held in device units, so a line drawn after a mapping change still starts where the pen was
    // left.
    state_.position = device;
    if (inPath_) path_.moveTo(device);
}

void Canvas::lineTo(QPointF logical) { polylineTo({logical}); }

void Canvas::polylineTo(const std::vector<QPointF>& logical) {
    QPolygonF device;
    if (!devicePolygon(logical, device) || device.isEmpty()) return;
    if (inPath_) {
        // A path opened after the last moveTo has no start point yet, so it begins at the current
        // position.
        if (path_.elementCount() == 0) path_.moveTo(state_.position);
        for (const QPointF& p : device) path_.lineTo(p);
    } else {
        QPainterPath line(state_.position);
        for (const QPointF& p : device) line.lineTo(p);
        draw(std::move(line), false, true, 0);
    }
    state_.position = device.back();
}

void Canvas::polyBezier(const std::vector<QPointF>& logical, bool fromCurrent) {
    QPolygonF device;
    if (!devicePolygon(logical, device) || device.isEmpty()) return;
    QPainterPath curve;
    qsizetype next = 0;
    if (fromCurrent) {
        curve.moveTo(state_.position);
    } else {
        curve.moveTo(device[0]);
        next = 1;
    }
    // Each curve takes two control points and an end point. Without fromCurrent, 7 points make a
    // start and two curves; one or two left over are ignored.
    for (; next + 2 < device.size(); next += 3) {
        curve.cubicTo(device[next], device[next + 1], device[next + 2]);
    }
    if (fromCurrent) state_.position = curve.currentPosition();
    if (inPath_) {
        // Continues the figure in progress, where addPath would start a separate one.
        if (fromCurrent && path_.elementCount() != 0) {
            path_.connectPath(curve);
        } else {
            path_.addPath(curve);
        }
        return;
    }
    draw(std::move(curve), false, true, 0);
}

// Also discards a finished path that was not yet painted.
void Canvas::beginPath() {
    inPath_ = true;
    path_ = QPainterPath();
    finishedPath_.reset();
}

void Canvas::endPath() {
    // Without an open path this does nothing, so a path already finished is kept.
    if (!inPath_) return;
    inPath_ = false;
    finishedPath_ = std::move(path_);
    path_ = QPainterPath();
}

void Canvas::abortPath() {
    inPath_ = false;
    path_ = QPainterPath();
    finishedPath_.reset();
}

void Canvas::closeFigure() {
    if (inPath_) path_.closeSubpath();
}

namespace {

double narrowestOfFigures(const QPainterPath& path) {
    double narrowest = 0;
    // Curves become polygons of short lines here, and one with many vertices is then measured by
    // its bounding box.
    for (const QPolygonF& figure : path.toSubpathPolygons()) {
        const double width = narrowestWidth(figure);
        if (width > 0 && (narrowest == 0 || width < narrowest)) narrowest = width;
    }
    return narrowest;
}

}  // namespace

void Canvas::fillPath() {
    if (!finishedPath_) return;
    const double narrowest = narrowestOfFigures(*finishedPath_);
    // The exchange empties finishedPath_, so a path is painted once and a second call does
    // nothing. The width must be measured before it.
    draw(*std::exchange(finishedPath_, std::nullopt), true, false, narrowest);
}

void Canvas::strokePath() {
    if (!finishedPath_) return;
    // With no fill to measure, 0 leaves the pen's width as the shape's narrowest extent.
    draw(*std::exchange(finishedPath_, std::nullopt), false, true, 0);
}

void Canvas::strokeAndFillPath() {
    if (!finishedPath_) return;
    const double narrowest = narrowestOfFigures(*finishedPath_);
    // Both go into one Shape; calling fillPath and then strokePath would find the path gone at the
    // second call.
    draw(*std::exchange(finishedPath_, std::nullopt), true, true, narrowest);
}

}  // namespace vantry::metafile
