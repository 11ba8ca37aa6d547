/*
 * Walks an enhanced metafile record by record and replays its drawing on a Canvas, which gathers
 * the picture's shapes. The header comes first: it fixes the picture's frame and the device scale
 * the canvas is created with, so no record can be played before it. Each later record is bounded
 * against the file, then ignored, refused or checked by libUEMF and turned into a canvas call. A
 * failure set on the canvas ends the walk and becomes the text of the result, so a picture with an
 * unsupported record is reported, not passed off as complete.
 */
#include "app/win/platform/emf_reader.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <uemf.h>
#include <uemf_safe.h>

namespace vantry::metafile {
namespace {

// A reference device of 96 pixels an inch, for a header that names none.
constexpr double kDefaultPixelsPerMillimetre = 96.0 / 25.4;
// The header's frame is in hundredths of a millimetre.
constexpr double kFrameUnitsPerMillimetre = 100.0;
// Set in an object number that names one of the system's stock objects; without it the number is
// an index the file itself assigned in a create record.
constexpr std::uint32_t kStockObjectBit = 0x80000000u;
// An extended pen's style bit for a width in logical units (else one pixel).
constexpr std::uint32_t kGeometricPen = 0x00010000u;
// The region mode that replaces the clip; with no region data it clears it.
constexpr std::uint32_t kRegionCopy = 5;
// The type and size words that open a record, hence the least size a record may state.
constexpr std::size_t kRecordHeaderBytes = sizeof(U_EMR);
// Where a poly record's points (or poly counts) start.
constexpr std::size_t kPolyPointsOffset = offsetof(U_EMRPOLYLINE, aptl);
constexpr std::size_t kPolyCountsOffset = offsetof(U_EMRPOLYPOLYLINE, aPolyCounts);
// The 16-bit records differ from the 32-bit ones only in the size of a point, so polys and
// polyPolys use one offset for both; these asserts stop the build if that ceases to hold.
static_assert(kPolyPointsOffset == offsetof(U_EMRPOLYLINE16, apts));
static_assert(kPolyCountsOffset == offsetof(U_EMRPOLYPOLYLINE16, aPolyCounts));

QColor colourOf(const U_COLORREF& c) { return QColor(c.Red, c.Green, c.Blue); }

// Both sides list the matrix in the same order, with x' = eM11*x + eM21*y + eDx, so the fields
// pass straight across. With eM11 and eM22 at 2, eDx at 10 and the rest 0, the point (3, 4) goes
// to (16, 8).
QTransform transformOf(const U_XFORM& x) { return QTransform(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy); }

// Names a record for failure messages, without the library's prefix: U_EMR_LINETO reads as
// EMR_LINETO.
std::string recordName(std::uint32_t type) {
    std::string name = U_emr_names(type);
    if (name.starts_with("U_")) name.erase(0, 2);
    return name;
}

// One record, bounds known: its bytes are record[0, size).
class RecordView {
public:
    // The view borrows the reader's buffer and checks nothing itself: the caller must have made
    // sure that size bytes lie there.
    RecordView(const char* record, std::uint32_t size) : record_(record), size_(size) {}

    const char* bytes() const { return record_; }

    // Overlays a record structure on the bytes without any check of the length. Use it only after
    // U_emf_record_safe has accepted the record; the four-byte alignment it needs comes from the
    // reader's copy and from record sizes that are multiples of four.
    template <typename T>
    const T& as() const {
        return *reinterpret_cast<const T*>(record_);
    }

    // count points of type Point from offset, or false when they pass the record's end.
    template <typename Point>
    bool points(std::size_t offset, std::uint64_t count, std::vector<QPointF>& out) const {
        // Dividing the room left, instead of multiplying the count, keeps a huge count from
        // overflowing, and testing the offset first keeps the subtraction from wrapping. A 60-byte
        // record with points from byte 28 has room for 32 / 4 = 8 points of 16-bit coordinates, so
        // a count of 9 is refused. It also bounds the reserve below.
        if (offset > size_ || count > (size_ - offset) / sizeof(Point)) return false;
        out.clear();
        out.reserve(static_cast<std::size_t>(count));
        for (std::uint64_t i = 0; i < count; ++i) {
            Point p;
            std::memcpy(&p, record_ + offset + i * sizeof(Point), sizeof(Point));
            out.emplace_back(p.x, p.y);
        }
        return true;
    }

    // A poly-poly record: nPolys counts, then all the points, split by the counts.
    template <typename Point>
    bool figures(std::uint32_t polys, std::uint32_t total, std::vector<std::vector<QPointF>>& out) const {
        // Computed in 64 bits, so that a large number of polygons cannot wrap round to a small
        // offset. With the counts starting at byte 32, two polygons put the first point at byte
        // 40. The check that follows also bounds the loop over the counts by the size of the
        // record.
        const std::uint64_t pointsOffset = kPolyCountsOffset + std::uint64_t{polys} * sizeof(std::uint32_t);
        if (pointsOffset > size_) return false;
        std::vector<QPointF> all;
        if (!points<Point>(static_cast<std::size_t>(pointsOffset), total, all)) return false;
        out.clear();
        std::uint64_t used = 0;
        for (std::uint32_t i = 0; i < polys; ++i) {
            std::uint32_t count = 0;
            std::memcpy(&count, record_ + kPolyCountsOffset + i * sizeof(std::uint32_t), sizeof count);
            // used never exceeds total, so the subtraction cannot wrap. For a total of 7 and
            // counts of 4 and 5, the second is refused because 5 is more than the 3 points left.
            // On failure out may already hold some figures, and the caller must drop them.
            if (count > total - used) return false;
            out.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(used),
                             all.begin() + static_cast<std::ptrdiff_t>(used + count));
            used += count;
        }
        // Points that belong to no figure make the record damaged too: counts of 4 and 3 use up a
        // total of 7, while 4 and 2 leave one over.
        return used == total;
    }

private:
    const char* record_;
    std::uint32_t size_;
};

// Holds the file's copy and the canvas for one pass. The record views point into that copy, so it
// must not change while records are played.
class EmfReader {
public:
    // The word count is rounded up, so 10 bytes take 3 words, while size_ keeps the true length
    // for the bounds checks; the padding is never counted as file data.
    explicit EmfReader(const QByteArray& bytes)
        : words_((static_cast<std::size_t>(bytes.size()) + 3) / 4), size_(static_cast<std::size_t>(bytes.size())) {
        // A copy on a four-byte boundary: every record then starts on one,
        // and its fields can be read in place.
        if (size_ != 0) std::memcpy(words_.data(), bytes.constData(), size_);
    }

    Reading read();

private:
    const char* data() const { return reinterpret_cast<const char*>(words_.data()); }
    bool readHeader(Reading& out);
    void play(std::uint32_t type, const RecordView& record);
    // Records the failure on the canvas, which read looks at before it goes on to another record.
    void damaged(std::uint32_t type) { canvas_->fail("a damaged " + recordName(type) + " record"); }
    void polys(std::uint32_t type, const RecordView& record);
    void polyPolys(std::uint32_t type, const RecordView& record);
    void extCreatePen(const RecordView& record);

    std::vector<std::uint32_t> words_;
    std::size_t size_;
    // Empty until readHeader knows the device scale; play and its helpers use it unchecked, so
    // they may run only after readHeader has succeeded.
    std::optional<Canvas> canvas_;
};

bool EmfReader::readHeader(Reading& out) {
    if (size_ < U_SIZE_EMRHEADER_MIN) {
        out.failure = "the header is cut short";
        return false;
    }
    const auto& header = *reinterpret_cast<const U_EMRHEADER*>(data());
    // The size must be a multiple of four because the next record starts where the header ends and
    // is read in place.
    if (header.emr.iType != U_EMR_HEADER || header.dSignature != U_ENHMETA_SIGNATURE ||
        header.emr.nSize < U_SIZE_EMRHEADER_MIN || header.emr.nSize % 4 != 0 || header.emr.nSize > size_) {
        out.failure = "a damaged header";
        return false;
    }
    // The default holds for both axes unless all four device measures are positive, which also
    // rules out a division by zero. A device 1920 pixels and 480 millimetres wide gives 4 pixels a
    // millimetre.
    double pixelsPerMillimetreX = kDefaultPixelsPerMillimetre;
    double pixelsPerMillimetreY = kDefaultPixelsPerMillimetre;
    if (header.szlDevice.cx > 0 && header.szlDevice.cy > 0 && header.szlMillimeters.cx > 0 &&
        header.szlMillimeters.cy > 0) {
        pixelsPerMillimetreX = double(header.szlDevice.cx) / header.szlMillimeters.cx;
        pixelsPerMillimetreY = double(header.szlDevice.cy) / header.szlMillimeters.cy;
    }
    // The canvas takes the horizontal scale alone; the vertical one serves only to place the frame
    // below.
    canvas_.emplace(pixelsPerMillimetreX);
    // The frame says where the picture is; a header without one leaves the
    // bounds of what is drawn, already in device units.
    const U_RECTL& frame = header.rclFrame;
    const U_RECTL& bounds = header.rclBounds;
    if (frame.right > frame.left && frame.bottom > frame.top) {
        // Turns the frame into device pixels: at 4 pixels a millimetre kx is 0.04, so a right edge
        // of 5000, which is 50 millimetres, lands at pixel 200.
        const double kx = pixelsPerMillimetreX / kFrameUnitsPerMillimetre;
        const double ky = pixelsPerMillimetreY / kFrameUnitsPerMillimetre;
        out.picture.frame = QRectF(QPointF(frame.left * kx, frame.top * ky), QPointF(frame.right * kx, frame.bottom * ky));
    } else if (bounds.right > bounds.left && bounds.bottom > bounds.top) {
        out.picture.frame = QRectF(QPointF(bounds.left, bounds.top), QPointF(bounds.right, bounds.bottom));
    } else {
        out.failure = "its frame is empty";
        return false;
    }
    return true;
}

// Steps from record to record by their stated sizes until the end record, a failure or the end of
// the bytes. Whatever follows the end record is not looked at.
Reading EmfReader::read() {
    Reading out;
    if (!readHeader(out)) return out;
    bool ended = false;
    std::size_t offset = 0;
    while (offset < size_ && !ended && !canvas_->failed()) {
        // Too few bytes for a type and a size: the loop stops here, and the check after it reports
        // the absent end record.
        if (size_ - offset < kRecordHeaderBytes) break;
        const auto& emr = *reinterpret_cast<const U_EMR*>(data() + offset);
        // A size below the record header's could stop the walk from advancing, and at zero it
        // would loop for good; a multiple of four keeps the next record aligned.
        if (emr.nSize < kRecordHeaderBytes || emr.nSize % 4 != 0) {
            canvas_->fail("a damaged record at byte " + std::to_string(offset));
            break;
        }
        // Compared with the bytes left, not as offset plus size, so the sum cannot overflow. This
        // is what makes the view's bounds true.
        if (emr.nSize > size_ - offset) {
            canvas_->fail("a record at byte " + std::to_string(offset) + " runs past the end of the file");
            break;
        }
        const RecordView record(data() + offset, emr.nSize);
        if (offset == 0) {
            offset += emr.nSize;
            continue;  // the header, read above
        }
        if (emr.iType == U_EMR_EOF) {
            ended = true;
        } else {
            play(emr.iType, record);
        }
        offset += emr.nSize;
    }
    // Set only when nothing failed before, so that the first reason is the one reported.
    if (!canvas_->failed() && !ended) canvas_->fail("the file ends before its last record");
    out.failure = canvas_->failure();
    // The shapes are taken after a failure as well, so a reader of the result must look at failure
    // before using them.
    out.picture.shapes = canvas_->takeShapes();
    return out;
}

// Handles the records with a single list of points. The 16-bit and 32-bit forms are read into the
// same vector first, so that the switch below treats each pair alike.
void EmfReader::polys(std::uint32_t type, const RecordView& record) {
    const bool small = type == U_EMR_POLYGON16 || type == U_EMR_POLYLINE16 || type == U_EMR_POLYLINETO16 ||
                       type == U_EMR_POLYBEZIER16 || type == U_EMR_POLYBEZIERTO16;
    std::vector<QPointF> points;
    const bool ok = small ? record.points<U_POINT16>(kPolyPointsOffset, record.as<U_EMRPOLYLINE16>().cpts, points)
                          : record.points<U_POINTL>(kPolyPointsOffset, record.as<U_EMRPOLYLINE>().cptl, points);
    if (!ok) return damaged(type);
    switch (type) {
        // The canvas takes a list of figures here, so the one figure is wrapped in a list of its
        // own.
        case U_EMR_POLYGON: case U_EMR_POLYGON16: canvas_->polygons({points}); break;
        case U_EMR_POLYLINE: case U_EMR_POLYLINE16: canvas_->polylines({points}); break;
        case U_EMR_POLYLINETO: case U_EMR_POLYLINETO16: canvas_->polylineTo(points); break;
        case U_EMR_POLYBEZIER: case U_EMR_POLYBEZIER16: canvas_->polyBezier(points, false); break;
        // Left for this case are the two POLYBEZIERTO records, which play sends here too; true
        // marks the curve as continuing from the current position.
        default: canvas_->polyBezier(points, true); break;
    }
}

// Handles the records with several figures. All of them go to the canvas in one call, not one by
// one, so that it can treat overlapping polygons as one shape under the fill mode.
void EmfReader::polyPolys(std::uint32_t type, const RecordView& record) {
    const bool small = type == U_EMR_POLYPOLYGON16 || type == U_EMR_POLYPOLYLINE16;
    std::vector<std::vector<QPointF>> figures;
    const bool ok =
        small ? record.figures<U_POINT16>(record.as<U_EMRPOLYPOLYLINE16>().nPolys,
                                          record.as<U_EMRPOLYPOLYLINE16>().cpts, figures)
              : record.figures<U_POINTL>(record.as<U_EMRPOLYPOLYLINE>().nPolys, record.as<U_EMRPOLYPOLYLINE>().cptl,
                                         figures);
    if (!ok) return damaged(type);
    if (type == U_EMR_POLYPOLYGON || type == U_EMR_POLYPOLYGON16) {
        canvas_->polygons(figures);
    } else {
        canvas_->polylines(figures);
    }
}

void EmfReader::extCreatePen(const RecordView& record) {
    const auto& pen = record.as<U_EMREXTCREATEPEN>();
    const U_EXTLOGPEN& elp = pen.elp;
    // Only a plain colour or no colour at all can be carried over to createPen; any other brush
    // style ends the reading.
    if (elp.elpBrushStyle != U_BS_SOLID && elp.elpBrushStyle != U_BS_NULL) {
        canvas_->fail("a pen drawn with a pattern, which is not drawn here");
        return;
    }
    // A null brush makes the pen invisible whatever its style bits say, so the style is replaced
    // by the null one.
    const std::uint32_t style = elp.elpBrushStyle == U_BS_NULL ? kPenNull : elp.elpPenStyle;
    // A width of 12 is passed as 12 only with the geometric bit set; without it the pen gets 0,
    // which stands for the one-pixel line.
    const double width = (elp.elpPenStyle & kGeometricPen) != 0 ? double(elp.elpWidth) : 0.0;
    canvas_->createPen(pen.ihPen, style, width, colourOf(elp.elpColor));
}

// Works in three steps: skip the harmless types, admit and check the supported ones, then act on
// them. A newly supported type must be added to both later switches: in the second alone it would
// be accepted and silently dropped, in the third alone it would be refused before it got there.
void EmfReader::play(std::uint32_t type, const RecordView& record) {
    switch (type) {
        // Records that change nothing the picture's bars depend on: text and
        // its settings, background and stretching modes, comments.
        case U_EMR_SETBKMODE: case U_EMR_SETBKCOLOR: case U_EMR_SETTEXTCOLOR: case U_EMR_SETTEXTALIGN:
        case U_EMR_SETSTRETCHBLTMODE: case U_EMR_SETMAPPERFLAGS: case U_EMR_SETMITERLIMIT: case U_EMR_SETICMMODE:
        case U_EMR_SETBRUSHORGEX: case U_EMR_SETARCDIRECTION: case U_EMR_SETCOLORADJUSTMENT:
        case U_EMR_SETTEXTJUSTIFICATION: case U_EMR_COMMENT: case U_EMR_EXTTEXTOUTA: case U_EMR_EXTTEXTOUTW:
        case U_EMR_POLYTEXTOUTA: case U_EMR_POLYTEXTOUTW: case U_EMR_SMALLTEXTOUT: case U_EMR_SELECTPALETTE:
        case U_EMR_REALIZEPALETTE: case U_EMR_FLATTENPATH:
            // These leave before the libUEMF check, as nothing in their bodies is read.
            return;
        default:
            break;
    }
    // Everything read below is checked by libUEMF first: the fixed part of
    // the record fits, and so do its counted arrays.
    const bool known = type >= U_EMR_MIN && type <= U_EMR_MAX;
    switch (type) {
        case U_EMR_SETLAYOUT: case U_EMR_SETMAPMODE: case U_EMR_SETWINDOWEXTEX: case U_EMR_SETWINDOWORGEX:
        case U_EMR_SETVIEWPORTEXTEX: case U_EMR_SETVIEWPORTORGEX: case U_EMR_SCALEVIEWPORTEXTEX:
        case U_EMR_SCALEWINDOWEXTEX: case U_EMR_SETWORLDTRANSFORM: case U_EMR_MODIFYWORLDTRANSFORM:
        case U_EMR_CREATEPEN: case U_EMR_EXTCREATEPEN: case U_EMR_CREATEBRUSHINDIRECT: case U_EMR_SELECTOBJECT:
        case U_EMR_DELETEOBJECT: case U_EMR_EXTCREATEFONTINDIRECTW: case U_EMR_CREATEPALETTE:
        case U_EMR_SETPOLYFILLMODE: case U_EMR_SETROP2: case U_EMR_SAVEDC: case U_EMR_RESTOREDC:
        case U_EMR_INTERSECTCLIPRECT: case U_EMR_EXTSELECTCLIPRGN: case U_EMR_RECTANGLE: case U_EMR_POLYGON:
        case U_EMR_POLYGON16: case U_EMR_POLYLINE: case U_EMR_POLYLINE16: case U_EMR_POLYLINETO:
        case U_EMR_POLYLINETO16: case U_EMR_POLYBEZIER: case U_EMR_POLYBEZIER16: case U_EMR_POLYBEZIERTO:
        case U_EMR_POLYBEZIERTO16: case U_EMR_POLYPOLYGON: case U_EMR_POLYPOLYGON16: case U_EMR_POLYPOLYLINE:
        case U_EMR_POLYPOLYLINE16: case U_EMR_MOVETOEX: case U_EMR_LINETO: case U_EMR_BEGINPATH:
        case U_EMR_ENDPATH: case U_EMR_CLOSEFIGURE: case U_EMR_FILLPATH: case U_EMR_STROKEPATH:
        case U_EMR_STROKEANDFILLPATH: case U_EMR_ABORTPATH:
            if (!U_emf_record_safe(record.bytes())) return damaged(type);
            break;
        default:
            // An unlisted type is an error instead of being skipped, since it might draw or alter
            // something the picture needs. Types outside libUEMF's range are given by number.
            canvas_->fail("it draws with " + (known ? recordName(type) : "record type " + std::to_string(type)) +
                          ", which is not drawn here");
            return;
    }
    switch (type) {
        case U_EMR_SETLAYOUT:
            // The layout record is read through the map mode structure, as both hold one 32-bit
            // mode after the record header. Zero is the ordinary left-to-right layout and needs no
            // action.
            if (record.as<U_EMRSETMAPMODE>().iMode != 0) canvas_->fail("it mirrors its layout");
            break;
        case U_EMR_SETMAPMODE: canvas_->setMapMode(record.as<U_EMRSETMAPMODE>().iMode); break;
        case U_EMR_SETWINDOWEXTEX: {
            const U_SIZEL& e = record.as<U_EMRSETWINDOWEXTEX>().szlExtent;
            canvas_->setWindowExtent(QPointF(e.cx, e.cy));
            break;
        }
        case U_EMR_SETWINDOWORGEX: {
            const U_POINTL& o = record.as<U_EMRSETWINDOWORGEX>().ptlOrigin;
            canvas_->setWindowOrigin(QPointF(o.x, o.y));
            break;
        }
        case U_EMR_SETVIEWPORTEXTEX: {
            const U_SIZEL& e = record.as<U_EMRSETVIEWPORTEXTEX>().szlExtent;
            canvas_->setViewportExtent(QPointF(e.cx, e.cy));
            break;
        }
        case U_EMR_SETVIEWPORTORGEX: {
            const U_POINTL& o = record.as<U_EMRSETVIEWPORTORGEX>().ptlOrigin;
            canvas_->setViewportOrigin(QPointF(o.x, o.y));
            break;
        }
        case U_EMR_SCALEVIEWPORTEXTEX: {
            const auto& s = record.as<U_EMRSCALEVIEWPORTEXTEX>();
            canvas_->scaleViewportExtent(s.xNum, s.xDenom, s.yNum, s.yDenom);
            break;
        }
        case U_EMR_SCALEWINDOWEXTEX: {
            const auto& s = record.as<U_EMRSCALEWINDOWEXTEX>();
            canvas_->scaleWindowExtent(s.xNum, s.xDenom, s.yNum, s.yDenom);
            break;
        }
        case U_EMR_SETWORLDTRANSFORM:
            canvas_->setWorldTransform(transformOf(record.as<U_EMRSETWORLDTRANSFORM>().xform));
            break;
        case U_EMR_MODIFYWORLDTRANSFORM: {
            const auto& m = record.as<U_EMRMODIFYWORLDTRANSFORM>();
            canvas_->modifyWorldTransform(transformOf(m.xform), m.iMode);
            break;
        }
        case U_EMR_CREATEPEN: {
            const auto& p = record.as<U_EMRCREATEPEN>();
            // A plain pen stores its width as a point, of which only x counts.
            canvas_->createPen(p.ihPen, p.lopn.lopnStyle, p.lopn.lopnWidth.x, colourOf(p.lopn.lopnColor));
            break;
        }
        case U_EMR_EXTCREATEPEN: extCreatePen(record); break;
        case U_EMR_CREATEBRUSHINDIRECT: {
            const auto& b = record.as<U_EMRCREATEBRUSHINDIRECT>();
            canvas_->createBrush(b.ihBrush, b.lb.lbStyle, colourOf(b.lb.lbColor));
            break;
        }
        case U_EMR_EXTCREATEFONTINDIRECTW:
            // Fonts and palettes draw nothing here, but their indexes are still made known to the
            // canvas, because later records can select or delete them.
            canvas_->createInertObject(record.as<U_EMREXTCREATEFONTINDIRECTW>().ihFont);
            break;
        case U_EMR_CREATEPALETTE: canvas_->createInertObject(record.as<U_EMRCREATEPALETTE>().ihPal); break;
        case U_EMR_SELECTOBJECT: {
            const std::uint32_t object = record.as<U_EMRSELECTOBJECT>().ihObject;
            // 0x80000005 selects stock object 5, whereas 5 selects the object the file created
            // under that index.
            if ((object & kStockObjectBit) != 0) {
                canvas_->selectStockObject(object & ~kStockObjectBit);
            } else {
                canvas_->selectObject(object);
            }
            break;
        }
        case U_EMR_DELETEOBJECT: canvas_->deleteObject(record.as<U_EMRDELETEOBJECT>().ihObject); break;
        case U_EMR_SETPOLYFILLMODE: canvas_->setPolyFillMode(record.as<U_EMRSETPOLYFILLMODE>().iMode); break;
        case U_EMR_SETROP2: canvas_->setMixMode(record.as<U_EMRSETROP2>().iMode); break;
        case U_EMR_SAVEDC: canvas_->saveState(); break;
        case U_EMR_RESTOREDC: canvas_->restoreState(record.as<U_EMRRESTOREDC>().iRelative); break;
        case U_EMR_INTERSECTCLIPRECT: {
            const U_RECTL& r = record.as<U_EMRINTERSECTCLIPRECT>().rclClip;
            canvas_->intersectClip(QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)));
            break;
        }
        case U_EMR_EXTSELECTCLIPRGN: {
            const auto& c = record.as<U_EMREXTSELECTCLIPRGN>();
            // Only the copy mode without region data is accepted, which removes the clip. Drawing
            // on past any other region could show parts the file meant to hide.
            if (c.cbRgnData != 0 || c.iMode != kRegionCopy) {
                canvas_->fail("it clips to a region, which is not drawn here");
            } else {
                canvas_->resetClip();
            }
            break;
        }
        case U_EMR_RECTANGLE: {
            const U_RECTL& r = record.as<U_EMRRECTANGLE>().rclBox;
            canvas_->rectangle(QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)));
            break;
        }
        case U_EMR_POLYGON: case U_EMR_POLYGON16: case U_EMR_POLYLINE: case U_EMR_POLYLINE16:
        case U_EMR_POLYLINETO: case U_EMR_POLYLINETO16: case U_EMR_POLYBEZIER: case U_EMR_POLYBEZIER16:
        case U_EMR_POLYBEZIERTO: case U_EMR_POLYBEZIERTO16:
            polys(type, record);
            break;
        case U_EMR_POLYPOLYGON: case U_EMR_POLYPOLYGON16: case U_EMR_POLYPOLYLINE: case U_EMR_POLYPOLYLINE16:
            polyPolys(type, record);
            break;
        case U_EMR_MOVETOEX: {
            const U_POINTL& p = record.as<U_EMRMOVETOEX>().ptl;
            canvas_->moveTo(QPointF(p.x, p.y));
            break;
        }
        case U_EMR_LINETO: {
            const U_POINTL& p = record.as<U_EMRLINETO>().ptl;
            canvas_->lineTo(QPointF(p.x, p.y));
            break;
        }
        case U_EMR_BEGINPATH: canvas_->beginPath(); break;
        case U_EMR_ENDPATH: canvas_->endPath(); break;
        case U_EMR_CLOSEFIGURE: canvas_->closeFigure(); break;
        case U_EMR_FILLPATH: canvas_->fillPath(); break;
        case U_EMR_STROKEPATH: canvas_->strokePath(); break;
        case U_EMR_STROKEANDFILLPATH: canvas_->strokeAndFillPath(); break;
        case U_EMR_ABORTPATH: canvas_->abortPath(); break;
        default: break;
    }
}

}  // namespace

// Each call has its own reader and canvas, so no state passes from one file to the next.
Reading readEmf(const QByteArray& bytes) { return EmfReader(bytes).read(); }

}  // namespace vantry::metafile
