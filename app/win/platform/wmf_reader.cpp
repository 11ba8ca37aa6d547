#include "app/win/platform/wmf_reader.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <uwmf.h>

namespace vantry::metafile {
namespace {

// A WMF header: type 1 (in memory) or 2 (on disk), nine words long.
constexpr std::uint8_t kMemoryMetafile = 1;
constexpr std::uint8_t kDiskMetafile = 2;
constexpr std::uint16_t kHeaderWords = 9;
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
// The headers are copied byte for byte onto libUEMF's structures.
static_assert(offsetof(U_WMRPLACEABLE, Dst) == 6 && offsetof(U_WMRPLACEABLE, Checksum) == 20);
static_assert(offsetof(U_WMRHEADER, nObjects) == 10 && offsetof(U_WMRHEADER, nMembers) == 16);
// A record: its size in words (4 bytes), its function (2), its parameters.
constexpr std::size_t kRecordHeaderBytes = U_SIZE_METARECORD;
constexpr std::size_t kFunctionOffset = 4;
// A poly-polygon's parameters: the polygon count, the counts, the points.
constexpr std::size_t kPolyPolygonCountsOffset = kRecordHeaderBytes + 2;
// Logical units are device units of the canvas; the metric modes never
// apply, as the player sets the mapping from the window to its frame.
constexpr double kUnusedPixelsPerMillimetre = 1.0;

QColor colourOf(const U_COLORREF& c) { return QColor(c.Red, c.Green, c.Blue); }

std::uint16_t word(const char* at) {
    std::uint16_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The fixed size of the records read here; 0 for the others.
std::size_t minimumSize(std::uint8_t type) {
    switch (type) {
        case U_WMR_SETWINDOWORG: return U_SIZE_WMRSETWINDOWORG;
        case U_WMR_SETWINDOWEXT: return U_SIZE_WMRSETWINDOWEXT;
        case U_WMR_CREATEPENINDIRECT: return U_SIZE_WMRCREATEPENINDIRECT;
        case U_WMR_CREATEBRUSHINDIRECT: return U_SIZE_WMRCREATEBRUSHINDIRECT;
        case U_WMR_SELECTOBJECT: return U_SIZE_WMRSELECTOBJECT;
        case U_WMR_DELETEOBJECT: return U_SIZE_WMRDELETEOBJECT;
        case U_WMR_SETPOLYFILLMODE: return U_SIZE_WMRSETPOLYFILLMODE;
        case U_WMR_SETROP2: return U_SIZE_WMRSETROP2;
        case U_WMR_RESTOREDC: return U_SIZE_WMRRESTOREDC;
        case U_WMR_INTERSECTCLIPRECT: return U_SIZE_WMRINTERSECTCLIPRECT;
        case U_WMR_RECTANGLE: return U_SIZE_WMRRECTANGLE;
        case U_WMR_MOVETO: return U_SIZE_WMRMOVETO;
        case U_WMR_LINETO: return U_SIZE_WMRLINETO;
        case U_WMR_POLYGON: return U_SIZE_WMRPOLYGON;
        case U_WMR_POLYLINE: return U_SIZE_WMRPOLYLINE;
        case U_WMR_POLYPOLYGON: return U_SIZE_WMRPOLYPOLYGON;
        default: return 0;
    }
}

std::string recordName(std::uint8_t type) {
    std::string name = U_wmr_names(type);
    if (name.starts_with("U_")) name.erase(0, 2);
    return name;
}

class WmfReader {
public:
    explicit WmfReader(const QByteArray& bytes) : bytes_(bytes), canvas_(kUnusedPixelsPerMillimetre) {
        canvas_.setMapMode(static_cast<std::uint32_t>(MapMode::Anisotropic));
    }

    Reading read();

private:
    std::size_t readHeaders(U_WMRPLACEABLE& placeable, U_WMRHEADER& header) const;
    bool frameReady();
    void play(std::uint8_t type, const char* record, std::size_t size);
    void damaged(std::uint8_t type) { canvas_.fail("a damaged " + recordName(type) + " record"); }
    void createObject(const std::optional<std::uint32_t>& pen, std::uint32_t penStyle, double penWidth,
                      std::uint32_t brushStyle, QColor colour, bool inert);
    bool points(const char* at, std::size_t count, const char* end, std::vector<QPointF>& out);
    void polyPolygon(const char* record, std::size_t size);

    const QByteArray& bytes_;
    Canvas canvas_;
    std::vector<bool> slots_;  // the object table: which indexes are taken
    std::optional<QRectF> placeableBox_;
    std::optional<QPointF> windowOrigin_;
    std::optional<QPointF> windowExtent_;
    std::optional<QRectF> frame_;
};

// The frame is fixed when the file first maps a point: the window set so
// far, or the placeable box. The window maps onto it from then on, so a
// window changed later moves what is drawn after, as a player does.
bool WmfReader::frameReady() {
    if (frame_) return true;
    QPointF origin;
    QPointF extent;
    if (windowExtent_) {
        origin = windowOrigin_.value_or(QPointF(0, 0));
        extent = *windowExtent_;
    } else if (placeableBox_) {
        origin = placeableBox_->topLeft();
        extent = QPointF(placeableBox_->width(), placeableBox_->height());
        canvas_.setWindowOrigin(origin);
        canvas_.setWindowExtent(extent);
    } else {
        canvas_.fail("it sets no window and has no placeable header, so it has no frame");
        return false;
    }
    if (extent.x() == 0 || extent.y() == 0) {
        canvas_.fail("its frame is empty");
        return false;
    }
    const QPointF size(std::abs(extent.x()), std::abs(extent.y()));
    canvas_.setViewportOrigin(QPointF(0, 0));
    canvas_.setViewportExtent(size);
    frame_ = QRectF(QPointF(0, 0), size);
    return true;
}

// The placeable header, when there is one, and the header, copied as
// libUEMF lays them out; the bytes they take, or 0 when the file is shorter.
// (libUEMF's own header reader counts the placeable header twice when it
// checks the length, and turns down a short file that is whole.)
std::size_t WmfReader::readHeaders(U_WMRPLACEABLE& placeable, U_WMRHEADER& header) const {
    const auto size = static_cast<std::size_t>(bytes_.size());
    std::size_t offset = 0;
    std::uint32_t key = 0;
    if (size >= sizeof key) std::memcpy(&key, bytes_.constData(), sizeof key);
    if (key == kPlaceableKey) {
        if (size < U_SIZE_WMRPLACEABLE) return 0;
        std::memcpy(&placeable, bytes_.constData(), U_SIZE_WMRPLACEABLE);
        offset = U_SIZE_WMRPLACEABLE;
    }
    if (size - offset < U_SIZE_WMRHEADER) return 0;
    std::memcpy(&header, bytes_.constData() + offset, U_SIZE_WMRHEADER);
    return offset + U_SIZE_WMRHEADER;
}

Reading WmfReader::read() {
    Reading out;
    const char* contents = bytes_.constData();
    const char* end = contents + bytes_.size();
    U_WMRPLACEABLE placeable{};
    U_WMRHEADER header{};
    const std::size_t headerBytes = readHeaders(placeable, header);
    if (headerBytes == 0 || (header.iType != kMemoryMetafile && header.iType != kDiskMetafile) ||
        header.Size16w != kHeaderWords) {
        out.failure = "a damaged header";
        return out;
    }
    if (placeable.Key == kPlaceableKey) {
        const U_RECT16& box = placeable.Dst;
        placeableBox_ = QRectF(QPointF(box.left, box.top), QPointF(box.right, box.bottom));
    }
    slots_.assign(header.nObjects, false);
    bool ended = false;
    std::size_t offset = headerBytes;
    const auto size = static_cast<std::size_t>(bytes_.size());
    while (offset < size && !ended && !canvas_.failed()) {
        if (size - offset < kRecordHeaderBytes) break;
        const char* record = contents + offset;
        const std::size_t recordSize = U_WMRRECSAFE_get(record, end);
        if (recordSize == 0) {
            canvas_.fail("a record at byte " + std::to_string(offset) + " runs past the end of the file");
            break;
        }
        const std::uint8_t type = U_WMRTYPE(record);
        if (type == U_WMR_EOF) {
            ended = true;
        } else {
            play(type, record, recordSize);
        }
        offset += recordSize;
    }
    if (!canvas_.failed() && !ended) canvas_.fail("the file ends before its last record");
    out.failure = canvas_.failure();
    out.picture.shapes = canvas_.takeShapes();
    out.picture.frame = frame_.value_or(QRectF());
    return out;
}

// A new object takes the lowest free index of the table the header sizes.
void WmfReader::createObject(const std::optional<std::uint32_t>& pen, std::uint32_t penStyle, double penWidth,
                             std::uint32_t brushStyle, QColor colour, bool inert) {
    std::size_t index = 0;
    while (index < slots_.size() && slots_[index]) ++index;
    if (index == slots_.size()) {
        canvas_.fail("it makes more objects than its header allows");
        return;
    }
    slots_[index] = true;
    const auto slot = static_cast<std::uint32_t>(index);
    if (inert) {
        canvas_.createInertObject(slot);
    } else if (pen) {
        canvas_.createPen(slot, penStyle, penWidth, colour);
    } else {
        canvas_.createBrush(slot, brushStyle, colour);
    }
}

bool WmfReader::points(const char* at, std::size_t count, const char* end, std::vector<QPointF>& out) {
    constexpr std::size_t kPointBytes = sizeof(U_POINT16);
    if (at > end || count > static_cast<std::size_t>(end - at) / kPointBytes) return false;
    out.clear();
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        U_POINT16 p;
        std::memcpy(&p, at + i * kPointBytes, kPointBytes);
        out.emplace_back(p.x, p.y);
    }
    return true;
}

void WmfReader::polyPolygon(const char* record, std::size_t size) {
    const char* end = record + size;
    if (size < kPolyPolygonCountsOffset) return damaged(U_WMR_POLYPOLYGON);
    const std::size_t polys = word(record + kRecordHeaderBytes);
    const char* counts = record + kPolyPolygonCountsOffset;
    if (polys > (size - kPolyPolygonCountsOffset) / 2) return damaged(U_WMR_POLYPOLYGON);
    const char* at = counts + 2 * polys;
    std::vector<std::vector<QPointF>> figures(polys);
    for (std::size_t i = 0; i < polys; ++i) {
        const std::size_t count = word(counts + 2 * i);
        if (!points(at, count, end, figures[i])) return damaged(U_WMR_POLYPOLYGON);
        at += count * sizeof(U_POINT16);
    }
    if (frameReady()) canvas_.polygons(figures);
}

void WmfReader::play(std::uint8_t type, const char* record, std::size_t size) {
    const std::uint16_t function = word(record + kFunctionOffset);
    if (U_wmr_values(type) != function) {
        canvas_.fail("an unknown record function " + std::to_string(function));
        return;
    }
    // libUEMF's readers take the record's fixed parameters as present.
    if (size < minimumSize(type)) return damaged(type);
    switch (type) {
        // Text and its settings, background and stretching modes, palettes,
        // escapes (comments and printer data), the viewport the player sets.
        case U_WMR_SETBKCOLOR: case U_WMR_SETBKMODE: case U_WMR_SETRELABS: case U_WMR_SETSTRETCHBLTMODE:
        case U_WMR_SETTEXTCHAREXTRA: case U_WMR_SETTEXTCOLOR: case U_WMR_SETTEXTJUSTIFICATION:
        case U_WMR_TEXTOUT: case U_WMR_EXTTEXTOUT: case U_WMR_SETTEXTALIGN: case U_WMR_SETMAPPERFLAGS:
        case U_WMR_ESCAPE: case U_WMR_SELECTPALETTE: case U_WMR_REALIZEPALETTE: case U_WMR_SETMAPMODE:
        case U_WMR_SETVIEWPORTORG: case U_WMR_SETVIEWPORTEXT:
            return;
        case U_WMR_SETWINDOWORG: {
            U_POINT16 p;
            if (!U_WMRSETWINDOWORG_get(record, &p)) return damaged(type);
            windowOrigin_ = QPointF(p.x, p.y);
            canvas_.setWindowOrigin(*windowOrigin_);
            return;
        }
        case U_WMR_SETWINDOWEXT: {
            U_POINT16 p;
            if (!U_WMRSETWINDOWEXT_get(record, &p)) return damaged(type);
            if (p.x == 0 || p.y == 0) return;
            windowExtent_ = QPointF(p.x, p.y);
            canvas_.setWindowExtent(*windowExtent_);
            return;
        }
        case U_WMR_CREATEPENINDIRECT: {
            U_PEN pen;
            if (!U_WMRCREATEPENINDIRECT_get(record, &pen)) return damaged(type);
            const auto width = static_cast<std::int16_t>(pen.Widthw[0]);
            createObject(std::uint32_t{pen.Style}, pen.Style, width, 0, colourOf(pen.Color), false);
            return;
        }
        case U_WMR_CREATEBRUSHINDIRECT: {
            const char* brush = nullptr;
            if (!U_WMRCREATEBRUSHINDIRECT_get(record, &brush)) return damaged(type);
            U_WLOGBRUSH logBrush;
            std::memcpy(&logBrush.Style, brush, sizeof logBrush.Style);
            std::memcpy(&logBrush.Color, brush + sizeof logBrush.Style, sizeof logBrush.Color);
            createObject(std::nullopt, 0, 0, logBrush.Style, colourOf(logBrush.Color), false);
            return;
        }
        case U_WMR_CREATEFONTINDIRECT: case U_WMR_CREATEPALETTE:
            createObject(std::nullopt, 0, 0, 0, QColor(), true);
            return;
        case U_WMR_SELECTOBJECT: {
            std::uint16_t object = 0;
            if (!U_WMRSELECTOBJECT_get(record, &object)) return damaged(type);
            canvas_.selectObject(object);
            return;
        }
        case U_WMR_DELETEOBJECT: {
            std::uint16_t object = 0;
            if (!U_WMRDELETEOBJECT_get(record, &object)) return damaged(type);
            if (object < slots_.size()) slots_[object] = false;
            canvas_.deleteObject(object);
            return;
        }
        case U_WMR_SETPOLYFILLMODE: {
            std::uint16_t mode = 0;
            if (!U_WMRSETPOLYFILLMODE_get(record, &mode)) return damaged(type);
            canvas_.setPolyFillMode(mode);
            return;
        }
        case U_WMR_SETROP2: {
            std::uint16_t mode = 0;
            if (!U_WMRSETROP2_get(record, &mode)) return damaged(type);
            canvas_.setMixMode(mode);
            return;
        }
        case U_WMR_SAVEDC: canvas_.saveState(); return;
        case U_WMR_RESTOREDC: {
            std::int16_t relative = 0;
            if (!U_WMRRESTOREDC_get(record, &relative)) return damaged(type);
            canvas_.restoreState(relative);
            return;
        }
        default:
            break;
    }
    // The records below map points, which needs the frame.
    switch (type) {
        case U_WMR_INTERSECTCLIPRECT: case U_WMR_RECTANGLE: case U_WMR_MOVETO: case U_WMR_LINETO:
        case U_WMR_POLYGON: case U_WMR_POLYLINE: case U_WMR_POLYPOLYGON:
            if (!frameReady()) return;
            break;
        default:
            canvas_.fail("it draws with " + recordName(type) + ", which is not drawn here");
            return;
    }
    switch (type) {
        case U_WMR_INTERSECTCLIPRECT: case U_WMR_RECTANGLE: {
            U_RECT16 r;
            const int ok = type == U_WMR_RECTANGLE ? U_WMRRECTANGLE_get(record, &r) : U_WMRINTERSECTCLIPRECT_get(record, &r);
            if (!ok) return damaged(type);
            const QRectF rect(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
            if (type == U_WMR_RECTANGLE) {
                canvas_.rectangle(rect);
            } else {
                canvas_.intersectClip(rect);
            }
            return;
        }
        case U_WMR_MOVETO: case U_WMR_LINETO: {
            U_POINT16 p;
            const int ok = type == U_WMR_MOVETO ? U_WMRMOVETO_get(record, &p) : U_WMRLINETO_get(record, &p);
            if (!ok) return damaged(type);
            const QPointF point(p.x, p.y);
            if (type == U_WMR_MOVETO) {
                canvas_.moveTo(point);
            } else {
                canvas_.lineTo(point);
            }
            return;
        }
        case U_WMR_POLYGON: case U_WMR_POLYLINE: {
            std::uint16_t count = 0;
            const char* data = nullptr;
            const int ok = type == U_WMR_POLYGON ? U_WMRPOLYGON_get(record, &count, &data)
                                                 : U_WMRPOLYLINE_get(record, &count, &data);
            std::vector<QPointF> figure;
            if (!ok || !points(data, count, record + size, figure)) return damaged(type);
            if (type == U_WMR_POLYGON) {
                canvas_.polygons({figure});
            } else {
                canvas_.polylines({figure});
            }
            return;
        }
        case U_WMR_POLYPOLYGON: polyPolygon(record, size); return;
        default: return;
    }
}

}  // namespace

Reading readWmf(const QByteArray& bytes) { return WmfReader(bytes).read(); }

}  // namespace vantry::metafile
