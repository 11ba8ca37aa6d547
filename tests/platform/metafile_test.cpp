// EMF and WMF pictures through the loader: zint's EMF of every symbology,
// WMF written record by record, and damaged and hostile files.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "app/win/platform/bitmap.h"
#include "tests/support/metafile_writer.h"
#include "tests/support/scan.h"
#include "tests/support/symbols.h"
#include "tests/support/zint_encoding.h"

namespace vantry::test {
namespace {

// The middle of the grey range, so a blended pixel at a bar's edge counts towards whichever side
// it is nearer.
constexpr std::uint8_t kDarkBelow = 128;
constexpr std::uint32_t kNarrowestBarPixels = 3;
// A lower bound for each side: the test checks this many columns and accepts a wider margin.
constexpr std::uint32_t kQuietMarginPixels = 30;
// Messages must begin with this text; the detail that tells the cases apart follows the
// parenthesis.
constexpr const char* kMetafileMessage = "the EMF or WMF metafile cannot be read (";

// Sets the symbology and data alone; the other fields keep the defaults of RenderSpec.
RenderSpec spec(std::uint32_t symbology, std::string data) {
    RenderSpec s;
    s.symbology = symbology;
    s.data = std::move(data);
    return s;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed open leaves only this helper, so the test goes on to the load with the failure already
// recorded.
void writeBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// A bitmap that cannot be converted gives a default Picture, not a failure here. The single copy
// relies on both sides keeping one byte a pixel with no padding between rows.
Picture pictureOf(const Bitmap& bitmap) {
    GreyImage grey;
    if (!ConvertToGrey(bitmap, grey)) return {};
    Picture picture(grey.width, grey.height);
    std::memcpy(picture.pixels.data(), grey.pixels, picture.pixels.size());
    return picture;
}

// Keeps the order and any repeats, so a symbol read twice does not compare equal to one read once.
std::vector<std::string> textsOf(const std::vector<Read>& reads) {
    std::vector<std::string> texts;
    for (const Read& r : reads) texts.push_back(r.text);
    return texts;
}

// Dark runs across the middle row, left to right.
std::vector<std::uint32_t> darkRuns(const Picture& picture) {
    // Lengths are in pixels: 5 white, 3 dark, 2 white and 6 dark pixels give {3, 6}. A row without
    // dark pixels gives an empty list, so callers check for that before taking the minimum.
    std::vector<std::uint32_t> runs;
    const std::uint32_t y = picture.height / 2;
    std::uint32_t run = 0;
    for (std::uint32_t x = 0; x < picture.width; ++x) {
        if (picture.at(x, y) < kDarkBelow) {
            ++run;
        } else if (run != 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    // A run that reaches the right edge has no white pixel after it to close it.
    if (run != 0) runs.push_back(run);
    return runs;
}

class MetafileTest : public testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    // Loads the file, checks that its bytes load the same, and gives the picture.
    Picture load(const QString& file) {
        // gtest's ASSERT macros cannot be used in a function that returns a value, so the checks
        // are EXPECTs and each use of a bitmap is guarded by hand. A failed load gives a default
        // Picture.
        std::unique_ptr<Bitmap> bitmap;
        std::string message;
        EXPECT_EQ(LoadImageFile(file, bitmap, &message), BITMAP_OK) << message;
        if (!bitmap) return {};
        std::unique_ptr<Bitmap> fromBytes;
        EXPECT_EQ(LoadImageData(fileBytes(file), fromBytes, &message), BITMAP_OK) << message;
        if (fromBytes) {
            EXPECT_EQ(fromBytes->image(), bitmap->image());
        }
        return pictureOf(*bitmap);
    }

    QTemporaryDir dir_;
};

struct SymbologyCase {
    RenderSpec spec;
    int rotation;  // zint's, in degrees
};

// EAN and UPC data leave out the check digit, which zint adds. The data also becomes the file
// name, so it must hold no character that a path forbids.
const SymbologyCase symbologyCases[] = {
    {spec(SYM_CODE128, "VANTRY-128"), 0},
    {spec(SYM_CODE39, "CODE39"), 0},
    {spec(SYM_I2OF5, "12345678"), 0},
    {spec(SYM_EAN13, "590123412345"), 0},
    {spec(SYM_EAN8, "9638507"), 0},
    {spec(SYM_CODABAR, "A40156B"), 0},
    {spec(SYM_CODE11, "123-45"), 0},
    {spec(SYM_UPCA, "03600029145"), 0},
    {spec(SYM_UPCE, "0425261"), 0},
    {spec(SYM_CODE128, "TURNED"), 90},
    {spec(SYM_EAN13, "400638133393"), 270},
};

// Each reads with the text the same symbol gives as a bitmap.
TEST_F(MetafileTest, ZintEmfOfEverySymbologyReadsAsItsBitmapDoes) {
    for (const SymbologyCase& c : symbologyCases) {
        SCOPED_TRACE(c.spec.data + " at " + std::to_string(c.rotation));
        const QString file = path(QString::fromStdString(c.spec.data) + ".emf");
        zint::writeFile(c.spec, file.toStdString(), c.rotation);
        const Picture picture = load(file);
        ASSERT_GT(picture.width, 0u);
        const DecodeOptions options = optionsFor(c.spec.symbology);
        // The rotation goes to the EMF alone, not to render, so the turned rows also show that a
        // turned symbol gives the same text as an upright one.
        const std::vector<std::string> expected = textsOf(scan(render(c.spec), options));
        // Without this check two empty lists would compare equal and a symbol that neither side
        // reads would pass.
        ASSERT_EQ(expected.size(), 1u);
        EXPECT_EQ(textsOf(scan(picture, options)), expected);
    }
}

// The picture has no pixels of its own: the narrowest bar is drawn three
// pixels wide, and white is added around bars that touch the frame.
TEST_F(MetafileTest, TheNarrowestBarIsThreePixelsAndWhiteSurroundsTheFrame) {
    const QString file = path("code39.emf");
    zint::writeFile(spec(SYM_CODE39, "MARGIN"), file.toStdString());
    const Picture picture = load(file);
    const std::vector<std::uint32_t> runs = darkRuns(picture);
    ASSERT_FALSE(runs.empty());
    // Equality fails both ways: for a bar drawn thinner than three pixels and for a picture scaled
    // up more than its narrowest bar needs.
    EXPECT_EQ(*std::min_element(runs.begin(), runs.end()), kNarrowestBarPixels);
    const std::uint32_t y = picture.height / 2;
    for (std::uint32_t x = 0; x < kQuietMarginPixels; ++x) {
        // Asks for full white, not merely a value above kDarkBelow, so a blended edge inside the
        // margin fails too.
        EXPECT_EQ(picture.at(x, y), 255) << "x " << x;
        EXPECT_EQ(picture.at(picture.width - 1 - x, y), 255) << "x from the right " << x;
    }
}

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
// In the logical units of the WMF. When the narrowest bar is one module, 20 units become 3 pixels,
// so the bar height of 1200 comes out as 180 pixels and the 12 quiet modules as 36.
constexpr std::int16_t kModuleUnits = 20;
constexpr std::int16_t kBarHeight = 1200;
constexpr std::int16_t kQuietModules = 12;

// WMF coordinates have 16 bits, so a symbol must stay within 32767 units. At 20 units a module
// that is 1638 modules, quiet zones included.
std::int16_t short16(std::int32_t value) { return static_cast<std::int16_t>(value); }

// Code 39 as rectangles, under a window the file sets.
std::string code39Wmf(const RenderSpec& s) {
    const std::vector<BarRect> bars = barRectangles(s, kModuleUnits, kBarHeight, kQuietModules);
    // barRectangles is given the quiet zone for the left side; the right one is added here. This
    // needs at least one bar, with the rightmost last.
    const std::int16_t width = short16(bars.back().right + kQuietModules * kModuleUnits);
    // 1200 + 2 x 12 x 20 = 1680 units: the same quiet width above and below the bars.
    const std::int16_t height = short16(kBarHeight + 2 * kQuietModules * kModuleUnits);
    WmfWriter wmf(0, 0, width, height);
    wmf.setWindow(0, 0, width, height);
    wmf.select(wmf.createPen(kBlack, 0, 5));  // PS_NULL: bars without an outline
    const std::uint16_t white = wmf.createBrush(kWhite);
    const std::uint16_t black = wmf.createBrush(kBlack);
    // Records draw in file order, so the white ground has to come before the bars or it would
    // cover them. The brush stays selected until the next select.
    wmf.select(white);
    wmf.rectangle(0, 0, width, height);
    wmf.select(black);
    for (const BarRect& b : bars) wmf.rectangle(short16(b.left), short16(b.top), short16(b.right), short16(b.bottom));
    return wmf.bytes();
}

// EAN-13 as four-cornered polygons, framed by the placeable header alone.
std::string ean13Wmf(const RenderSpec& s) {
    const std::vector<BarRect> bars = barRectangles(s, kModuleUnits, kBarHeight, kQuietModules);
    const std::int16_t width = short16(bars.back().right + kQuietModules * kModuleUnits);
    const std::int16_t height = short16(kBarHeight + 2 * kQuietModules * kModuleUnits);
    WmfWriter wmf(0, 0, width, height);
    wmf.select(wmf.createPen(kBlack, 0, 5));
    // Nothing paints a ground in this file, so the bars read only if the picture starts out white.
    wmf.select(wmf.createBrush(kBlack));
    for (const BarRect& b : bars) {
        // The corners go round the bar. Swapping two neighbours would cross the outline and leave
        // two triangles.
        wmf.polygon({{short16(b.left), short16(b.top)},
                     {short16(b.right), short16(b.top)},
                     {short16(b.right), short16(b.bottom)},
                     {short16(b.left), short16(b.bottom)}});
    }
    return wmf.bytes();
}

TEST_F(MetafileTest, WmfOfRectanglesAndOfPolygonsReads) {
    const struct {
        RenderSpec spec;
        std::function<std::string(const RenderSpec&)> write;
        const char* name;
    } cases[] = {
        {spec(SYM_CODE39, "WMF-39"), code39Wmf, "code39.wmf"},
        {spec(SYM_EAN13, "978020137962"), ean13Wmf, "ean13.wmf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each writer is a plain function held in the row, so both kinds of drawing go through the
        // same checks.
        writeBytes(path(c.name), c.write(c.spec));
        const Picture picture = load(path(c.name));
        const std::vector<std::uint32_t> runs = darkRuns(picture);
        ASSERT_FALSE(runs.empty());
        // The file uses 20 units a module, yet the result is the same three pixels as for zint's
        // EMF: the scale follows the narrowest bar, not the units of the file.
        EXPECT_EQ(*std::min_element(runs.begin(), runs.end()), kNarrowestBarPixels);
        const DecodeOptions options = optionsFor(c.spec.symbology);
        const std::vector<std::string> expected = textsOf(scan(render(c.spec), options));
        ASSERT_EQ(expected.size(), 1u);
        EXPECT_EQ(textsOf(scan(picture, options)), expected);
    }
}

// EMF record types the hostile files use.
constexpr std::uint32_t kEmfPolygon = 3;
constexpr std::uint32_t kEmfPolyPolygon = 8;
constexpr std::uint32_t kEmfSetWorldTransform = 35;
constexpr std::uint32_t kEmfCreateBrush = 39;
constexpr std::uint32_t kEmfRectangle = 43;
constexpr std::uint32_t kEmfBitBlt = 76;
// WMF functions.
constexpr std::uint16_t kWmfPolyPolygon = 0x0538;
constexpr std::uint16_t kWmfDibBitBlt = 0x0940;

// The frame counts hundredths of a millimetre and the bounds count pixels. Here 6000 / 200 = 3000
// / 100 = 30, so a pixel is 0.3 mm in both directions.
const EmfWriter::Rect kFrame = {0, 0, 6000, 3000};   // 60 x 30 mm
const EmfWriter::Rect kBounds = {0, 0, 200, 100};     // device pixels

// A black bar on white, as a generator draws one.
EmfWriter barEmf(EmfWriter::Rect bounds = kBounds, EmfWriter::Rect frame = kFrame) {
    // Returns the writer itself, not its bytes, so a case can add a record after a valid drawing
    // or leave out the last one. The bar matters: a file without any shape fails earlier on, as
    // one that draws nothing.
    EmfWriter emf(bounds, frame);
    // Handles start at 1, since EMF reserves 0 for the metafile itself.
    emf.solidBrush(1, kBlack);
    emf.select(1);
    emf.rectangle({20, 10, 24, 90});
    return emf;
}

// Works on its own copy of the writer. bytes() then closes the file properly, so the added record
// is the one thing out of order.
std::string withRecord(EmfWriter emf, std::uint32_t type, const std::vector<std::uint32_t>& parameters) {
    emf.record(type, parameters);
    return emf.bytes();
}

// The writer takes 32-bit words while EMF stores a transform as floats, so the bit pattern is
// passed on, not the rounded value.
std::uint32_t floatBits(float value) { return std::bit_cast<std::uint32_t>(value); }

// Where the cut falls depends on the records zint writes, so its row asks only for "the end of the
// file". The bytes are read before the temporary folder goes.
std::string zintEmfCutInHalf() {
    QTemporaryDir dir;
    const std::string file = dir.filePath("whole.emf").toStdString();
    zint::writeFile(spec(SYM_CODE128, "HALF"), file);
    const QByteArray whole = fileBytes(QString::fromStdString(file));
    return whole.left(whole.size() / 2).toStdString();
}

struct HostileCase {
    const char* name;
    // Called when the test runs, not while the table is initialised, so writing files and calling
    // zint wait until then.
    std::function<std::string()> content;
    const char* reason;  // part of the detail in parentheses
};

// Some rows rest on arithmetic. The polygon claims 0x20000001 points of 8 bytes each, 0x100000008
// bytes, which shrinks to 8 in 32 bits, so a 32-bit size check would accept it. The poly-polygon
// announces 4 points for 2 polygons whose counts add up to 3 + 3 = 6. A record size of 4 is less
// than the 8 bytes that its own type and size fields take.
const HostileCase hostileCases[] = {
    {"zint EMF cut in half", zintEmfCutInHalf, "the end of the file"},
    {"EMF cut inside a record", [] { const std::string b = barEmf().bytes(); return b.substr(0, b.size() - 6); },
     "runs past the end of the file"},
    {"EMF without its last record", [] { return barEmf().bytes(false); }, "ends before its last record"},
    {"EMF header cut short", [] { return barEmf().bytes().substr(0, 60); }, "header is cut short"},
    {"EMF of zero frame and bounds", [] { return barEmf({0, 0, 0, 0}, {0, 0, 0, 0}).bytes(); }, "frame is empty"},
    {"EMF of negative frame and bounds", [] { return barEmf({0, 0, -200, -100}, {0, 0, -6000, -3000}).bytes(); },
     "frame is empty"},
    {"EMF of a frame of 10^9 units", [] { return barEmf({0, 0, 1000000000, 1000000000}, {0, 0, 1000000000, 1000000000}).bytes(); },
     "larger than any picture"},
    {"EMF too large with its narrowest bar 3 pixels wide",
     [] {
         // The bar is 1 unit wide in a picture of 4000. Three pixels for it make 12000 x 12000
         // pixels, at 4 bytes each 576000000 bytes, while 512 MiB is 536870912.
         EmfWriter emf({0, 0, 4000, 4000}, {0, 0, 120000, 120000});
         emf.solidBrush(1, kBlack);
         emf.select(1);
         emf.rectangle({100, 100, 101, 3900});
         return emf.bytes();
     },
     "over the limit of 512 MiB"},
    {"EMF that draws nothing", [] { return EmfWriter(kBounds, kFrame).bytes(); }, "draws nothing"},
    {"EMF drawing a bitmap", [] { return withRecord(barEmf(), kEmfBitBlt, std::vector<std::uint32_t>(21, 0)); },
     "EMR_BITBLT, which is not drawn here"},
    {"EMF record of size 4", [] { EmfWriter emf = barEmf(); emf.recordClaimingSize(kEmfRectangle, 4, {1, 2, 3, 4}); return emf.bytes(); },
     "a damaged record"},
    {"EMF record claiming a megabyte",
     [] { EmfWriter emf = barEmf(); emf.recordClaimingSize(kEmfRectangle, 1 << 20, {1, 2, 3, 4}); return emf.bytes(); },
     "runs past the end of the file"},
    {"EMF polygon whose point count overflows",
     [] { return withRecord(barEmf(), kEmfPolygon, {0, 0, 10, 10, 0x20000001u, 1, 1, 5, 5}); },
     "a damaged EMR_POLYGON record"},
    {"EMF poly-polygon whose counts pass its points",
     [] { return withRecord(barEmf(), kEmfPolyPolygon, {0, 0, 10, 10, 2, 4, 3, 3, 0, 0, 5, 0, 5, 5, 0, 5}); },
     "a damaged EMR_POLYPOLYGON record"},
    {"EMF world transform of infinities",
     [] {
         // The bar of barEmf is drawn before the transform and stays finite. The second rectangle
         // is what takes the infinities into a shape's coordinates.
         EmfWriter emf = barEmf();
         const std::uint32_t inf = floatBits(std::numeric_limits<float>::infinity());
         emf.record(kEmfSetWorldTransform, {inf, 0, 0, inf, 0, 0});
         emf.rectangle({30, 10, 34, 90});
         return emf.bytes();
     },
     "far outside any picture"},
    {"EMF hatched brush", [] { return withRecord(barEmf(), kEmfCreateBrush, {2, 2, kBlack, 3}); },
     "patterns and hatches"},
    {"WMF with neither window nor placeable header",
     [] { WmfWriter wmf = WmfWriter::withoutPlaceableHeader(); wmf.rectangle(0, 0, 10, 10); return wmf.bytes(); },
     "has no frame"},
    {"WMF window of zero extent",
     [] { WmfWriter wmf = WmfWriter::withoutPlaceableHeader(); wmf.setWindow(0, 0, 0, 0); wmf.rectangle(0, 0, 10, 10); return wmf.bytes(); },
     "has no frame"},
    {"WMF placeable box of zero size", [] { WmfWriter wmf(5, 5, 5, 5); wmf.rectangle(0, 0, 10, 10); return wmf.bytes(); },
     "frame is empty"},
    {"WMF without its last record", [] { WmfWriter wmf(0, 0, 100, 100); wmf.rectangle(0, 0, 10, 10); return wmf.bytes(false); },
     "ends before its last record"},
    {"WMF cut inside a record",
     [] { WmfWriter wmf(0, 0, 100, 100); wmf.rectangle(0, 0, 10, 10); const std::string b = wmf.bytes(false); return b.substr(0, b.size() - 3); },
     "runs past the end of the file"},
    {"WMF poly-polygon whose counts pass the record",
     [] { WmfWriter wmf(0, 0, 100, 100); wmf.record(kWmfPolyPolygon, {2, 100, 100, 0, 0}); return wmf.bytes(); },
     "a damaged WMR_POLYPOLYGON record"},
    {"WMF drawing a bitmap",
     [] { WmfWriter wmf(0, 0, 100, 100); wmf.record(kWmfDibBitBlt, std::vector<std::uint16_t>(10, 0)); return wmf.bytes(); },
     "which is not drawn here"},
    {"WMF of a placeable key and nothing after", [] { return std::string("\xD7\xCD\xC6\x9A", 4) + std::string(40, '\0'); },
     "a damaged header"},
};

TEST_F(MetafileTest, HostileMetafilesEndInTheLoadersMessage) {
    for (const HostileCase& c : hostileCases) {
        SCOPED_TRACE(c.name);
        // Built once, so the file and the in-memory route get identical bytes.
        const std::string content = c.content();
        // The name gives no hint of a metafile, so the loader has to recognise each case by its
        // content, even one with a cut or damaged header.
        writeBytes(path("hostile.bin"), content);
        for (const bool fromFile : {true, false}) {
            // Holds a bitmap before the call, so the null check below shows that a failed load
            // drops the old picture.
            auto bitmap = std::make_unique<Bitmap>(QImage(4, 4, QImage::Format_RGB32));
            std::string message;
            const int status = fromFile ? LoadImageFile(path("hostile.bin"), bitmap, &message)
                                        : LoadImageData(QByteArray::fromStdString(content), bitmap, &message);
            EXPECT_EQ(status, BITMAP_METAFILE) << message;
            EXPECT_EQ(bitmap, nullptr);
            // rfind with position 0 can match at the start alone, which makes this a prefix test.
            EXPECT_EQ(message.rfind(kMetafileMessage, 0), 0u) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace vantry::test
