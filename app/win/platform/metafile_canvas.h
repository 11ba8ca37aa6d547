// The drawing state a metafile's records change, shared by the EMF and WMF
// readers: the mapping from logical to device units, the object table of
// pens and brushes, the current path, and the shapes drawn so far. The
// shapes are kept, in device units, for the rasteriser to size and paint.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>

namespace vantry::metafile {

// One filled or stroked outline, in device units.
struct Shape {
    QPainterPath path;
    std::optional<QColor> fill;
    std::optional<QColor> stroke;
    double strokeWidth = 0;             // device units; 0 is one output pixel
    Qt::PenStyle strokeStyle = Qt::SolidLine;
    std::optional<QPainterPath> clip;   // device units
    // The narrowest extent of the shape's ink across, device units: the
    // narrowest filled figure, or the pen's width; 0 when it has none.
    double narrowest = 0;
};

// What a metafile draws: its frame in device units (a negative width or
// height turns that axis over) and its shapes in drawing order.
struct Picture {
    QRectF frame;
    std::vector<Shape> shapes;
};

// A metafile read into its picture, or why it cannot be drawn.
struct Reading {
    Picture picture;
    std::string failure;  // empty on success
};

// Past this distance from the origin, in device units, a point or a frame
// belongs to no picture: a hostile transform, coordinate or header, refused
// before it reaches the rasteriser.
constexpr double kCoordinateLimit = 1 << 24;

// Mapping modes, as the records number them.
enum class MapMode : std::uint32_t {
    Text = 1, LoMetric, HiMetric, LoEnglish, HiEnglish, Twips, Isotropic, Anisotropic,
};

// Pen and brush styles the canvas draws (the low bits of a pen's style).
constexpr std::uint32_t kPenSolid = 0;
constexpr std::uint32_t kPenDotDotDash = 4;  // the last of the dash styles
constexpr std::uint32_t kPenNull = 5;
constexpr std::uint32_t kPenInsideFrame = 6;
constexpr std::uint32_t kPenStyleMask = 0x0F;
constexpr std::uint32_t kBrushSolid = 0;
constexpr std::uint32_t kBrushNull = 1;

// Polygon fill modes.
constexpr std::uint32_t kFillAlternate = 1;
constexpr std::uint32_t kFillWinding = 2;

class Canvas {
public:
    // pixelsPerMillimetre: the reference device's resolution, for the metric
    // and English mapping modes.
    explicit Canvas(double pixelsPerMillimetre);

    // The first failure, in words for the loader's message; empty while all is well.
    const std::string& failure() const { return failure_; }
    bool failed() const { return !failure_.empty(); }
    void fail(const std::string& reason);

    std::vector<Shape> takeShapes() { return std::move(shapes_); }
    std::size_t shapeCount() const { return shapes_.size(); }

    // Mapping.
    void setMapMode(std::uint32_t mode);
    void setWindowOrigin(QPointF origin);
    void setWindowExtent(QPointF extent);
    void setViewportOrigin(QPointF origin);
    void setViewportExtent(QPointF extent);
    void scaleViewportExtent(double xNum, double xDenom, double yNum, double yDenom);
    void scaleWindowExtent(double xNum, double xDenom, double yNum, double yDenom);
    void setWorldTransform(const QTransform& world);
    // mode: 1 identity, 2 left multiply, 3 right multiply, 4 set.
    void modifyWorldTransform(const QTransform& world, std::uint32_t mode);

    // Objects. Stock objects are selected by their number alone.
    void createPen(std::uint32_t index, std::uint32_t style, double width, QColor colour);
    void createBrush(std::uint32_t index, std::uint32_t style, QColor colour);
    // An object the canvas does not draw with (a font, a palette): its slot
    // is taken so that selecting it is harmless.
    void createInertObject(std::uint32_t index);
    void selectObject(std::uint32_t index);
    void selectStockObject(std::uint32_t stock);
    void deleteObject(std::uint32_t index);
    bool hasObject(std::uint32_t index) const { return objects_.count(index) != 0; }

    void setPolyFillMode(std::uint32_t mode);
    void setMixMode(std::uint32_t rop2);
    void saveState();
    void restoreState(std::int32_t relative);
    void intersectClip(const QRectF& logical);
    void resetClip();

    // Drawing, in logical units. Inside a path these add to the path.
    void rectangle(const QRectF& logical);
    void polygons(const std::vector<std::vector<QPointF>>& logical);
    void polylines(const std::vector<std::vector<QPointF>>& logical);
    void moveTo(QPointF logical);
    void lineTo(QPointF logical);
    void polylineTo(const std::vector<QPointF>& logical);
    void polyBezier(const std::vector<QPointF>& logical, bool fromCurrent);

    // Paths.
    void beginPath();
    void endPath();
    void abortPath();
    void closeFigure();
    void fillPath();
    void strokePath();
    void strokeAndFillPath();

    // A point in device units.
    QPointF toDevice(QPointF logical) const;

private:
    struct Pen {
        std::uint32_t style = kPenSolid;
        double width = 0;  // logical units
        QColor colour = Qt::black;
    };
    struct Brush {
        std::uint32_t style = kBrushSolid;
        QColor colour = Qt::white;
    };
    struct Object {
        std::optional<Pen> pen;
        std::optional<Brush> brush;
    };
    struct State {
        MapMode mapMode = MapMode::Text;
        QPointF windowOrigin{0, 0};
        QPointF windowExtent{1, 1};
        QPointF viewportOrigin{0, 0};
        QPointF viewportExtent{1, 1};
        QTransform world;
        Pen pen;
        Brush brush;
        Qt::FillRule fillRule = Qt::OddEvenFill;
        std::optional<QPainterPath> clip;
        QPointF position{0, 0};  // device units
    };

    void remap();
    bool checkedDevice(QPointF logical, QPointF& device);
    bool devicePolygon(const std::vector<QPointF>& logical, QPolygonF& device);
    void draw(QPainterPath path, bool filled, bool stroked, double narrowestFill);
    double penWidthInDevice() const;

    double pixelsPerMillimetre_;
    State state_;
    QTransform mapping_;
    std::vector<State> saved_;
    std::map<std::uint32_t, Object> objects_;
    bool inPath_ = false;
    QPainterPath path_;
    std::optional<QPainterPath> finishedPath_;
    std::vector<Shape> shapes_;
    std::size_t points_ = 0;
    std::string failure_;
};

// The narrowest width across a closed polygon: for each edge, the spread of
// the vertices along the edge's normal, the least of these (exact for a
// convex polygon, which every bar is).
double narrowestWidth(const QPolygonF& polygon);

}  // namespace vantry::metafile
