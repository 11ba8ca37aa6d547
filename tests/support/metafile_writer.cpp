#include "tests/support/metafile_writer.h"

#include "tests/support/zint_encoding.h"

namespace vantry::test {
namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr std::uint16_t kWmfOnDisk = 1;
constexpr std::uint16_t kWmfHeaderWords = 9;
constexpr std::uint16_t kWmfVersion3 = 0x0300;
constexpr std::uint16_t kWmfSetWindowOrg = 0x020B;
constexpr std::uint16_t kWmfSetWindowExt = 0x020C;
constexpr std::uint16_t kWmfCreateBrush = 0x02FC;
constexpr std::uint16_t kWmfCreatePen = 0x02FA;
constexpr std::uint16_t kWmfSelectObject = 0x012D;
constexpr std::uint16_t kWmfRectangle = 0x041B;
constexpr std::uint16_t kWmfPolygon = 0x0324;
constexpr std::uint16_t kWmfEof = 0x0000;

constexpr std::uint32_t kEmfHeader = 1;
constexpr std::uint32_t kEmfEof = 14;
constexpr std::uint32_t kEmfSelectObject = 37;
constexpr std::uint32_t kEmfCreateBrush = 39;
constexpr std::uint32_t kEmfRectangle = 43;
constexpr std::uint32_t kEmfHeaderBytes = 108;
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t kEmfVersion = 0x10000;
constexpr std::uint32_t kDevicePixels = 1000;
constexpr std::uint32_t kDeviceMillimetres = 300;

void put16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(value >> 16));
}

void putRect(std::string& out, const EmfWriter::Rect& r) {
    for (const std::int32_t v : {r.left, r.top, r.right, r.bottom}) put32(out, static_cast<std::uint32_t>(v));
}

}  // namespace

WmfWriter::WmfWriter(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                     std::uint16_t unitsPerInch)
    : placeable_(true), box_{left, top, right, bottom}, unitsPerInch_(unitsPerInch) {}

WmfWriter WmfWriter::withoutPlaceableHeader() { return WmfWriter(); }

void WmfWriter::record(std::uint16_t function, const std::vector<std::uint16_t>& parameters) {
    const auto words = static_cast<std::uint32_t>(3 + parameters.size());
    largestRecord_ = std::max(largestRecord_, words);
    put32(records_, words);
    put16(records_, function);
    for (const std::uint16_t p : parameters) put16(records_, p);
}

void WmfWriter::setWindow(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height) {
    // Both records hold y before x.
    record(kWmfSetWindowOrg, {static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(x)});
    record(kWmfSetWindowExt, {static_cast<std::uint16_t>(height), static_cast<std::uint16_t>(width)});
}

std::uint16_t WmfWriter::createBrush(std::uint32_t colour, std::uint16_t style) {
    record(kWmfCreateBrush, {style, static_cast<std::uint16_t>(colour & 0xFFFF),
                             static_cast<std::uint16_t>(colour >> 16), 0});
    return objects_++;
}

std::uint16_t WmfWriter::createPen(std::uint32_t colour, std::int16_t width, std::uint16_t style) {
    record(kWmfCreatePen, {style, static_cast<std::uint16_t>(width), 0, static_cast<std::uint16_t>(colour & 0xFFFF),
                           static_cast<std::uint16_t>(colour >> 16)});
    return objects_++;
}

void WmfWriter::select(std::uint16_t object) { record(kWmfSelectObject, {object}); }

void WmfWriter::rectangle(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
    record(kWmfRectangle, {static_cast<std::uint16_t>(bottom), static_cast<std::uint16_t>(right),
                           static_cast<std::uint16_t>(top), static_cast<std::uint16_t>(left)});
}

void WmfWriter::polygon(const std::vector<std::pair<std::int16_t, std::int16_t>>& points) {
    std::vector<std::uint16_t> parameters{static_cast<std::uint16_t>(points.size())};
    for (const auto& [x, y] : points) {
        parameters.push_back(static_cast<std::uint16_t>(x));
        parameters.push_back(static_cast<std::uint16_t>(y));
    }
    record(kWmfPolygon, parameters);
}

std::string WmfWriter::bytes(bool withEnd) const {
    std::string body = records_;
    if (withEnd) {
        put32(body, 3);
        put16(body, kWmfEof);
    }
    std::string out;
    if (placeable_) {
        std::string placeable;
        put32(placeable, kPlaceableKey);
        put16(placeable, 0);
        for (const std::int16_t v : box_) put16(placeable, static_cast<std::uint16_t>(v));
        put16(placeable, unitsPerInch_);
        put32(placeable, 0);
        std::uint16_t checksum = 0;
        for (std::size_t i = 0; i < placeable.size(); i += 2) {
            checksum ^= static_cast<std::uint16_t>(static_cast<std::uint8_t>(placeable[i]) |
                                                   static_cast<std::uint8_t>(placeable[i + 1]) << 8);
        }
        put16(placeable, checksum);
        out += placeable;
    }
    put16(out, kWmfOnDisk);
    put16(out, kWmfHeaderWords);
    put16(out, kWmfVersion3);
    put32(out, static_cast<std::uint32_t>((2 * kWmfHeaderWords + body.size()) / 2));
    put16(out, objects_);
    put32(out, largestRecord_);
    put16(out, 0);
    return out + body;
}

EmfWriter::EmfWriter(Rect bounds, Rect frame) : bounds_(bounds), frame_(frame) {}

void EmfWriter::record(std::uint32_t type, const std::vector<std::uint32_t>& parameters) {
    recordClaimingSize(type, static_cast<std::uint32_t>(8 + 4 * parameters.size()), parameters);
}

void EmfWriter::recordClaimingSize(std::uint32_t type, std::uint32_t size, const std::vector<std::uint32_t>& parameters) {
    put32(body_, type);
    put32(body_, size);
    for (const std::uint32_t p : parameters) put32(body_, p);
    ++records_;
}

void EmfWriter::solidBrush(std::uint32_t index, std::uint32_t colour) { record(kEmfCreateBrush, {index, 0, colour, 0}); }

void EmfWriter::select(std::uint32_t object) { record(kEmfSelectObject, {object}); }

void EmfWriter::rectangle(Rect r) {
    record(kEmfRectangle, {static_cast<std::uint32_t>(r.left), static_cast<std::uint32_t>(r.top),
                           static_cast<std::uint32_t>(r.right), static_cast<std::uint32_t>(r.bottom)});
}

std::string EmfWriter::bytes(bool withEnd) const {
    std::string body = body_;
    if (withEnd) {
        put32(body, kEmfEof);
        put32(body, 20);
        put32(body, 0);
        put32(body, 16);
        put32(body, 20);
    }
    std::string out;
    put32(out, kEmfHeader);
    put32(out, kEmfHeaderBytes);
    putRect(out, bounds_);
    putRect(out, frame_);
    put32(out, kEmfSignature);
    put32(out, kEmfVersion);
    put32(out, static_cast<std::uint32_t>(kEmfHeaderBytes + body.size()));
    put32(out, records_ + (withEnd ? 1 : 0));
    put16(out, 16);  // handles
    put16(out, 0);
    put32(out, 0);  // no description
    put32(out, 0);
    put32(out, 0);  // no palette
    put32(out, kDevicePixels);
    put32(out, kDevicePixels);
    put32(out, kDeviceMillimetres);
    put32(out, kDeviceMillimetres);
    put32(out, 0);  // no pixel format
    put32(out, 0);
    put32(out, 0);  // no OpenGL
    put32(out, kDeviceMillimetres * 1000);
    put32(out, kDeviceMillimetres * 1000);
    return out + body;
}

std::vector<BarRect> barRectangles(const RenderSpec& spec, std::int32_t moduleUnits, std::int32_t barHeight,
                                   std::int32_t quietModules) {
    const zint::Encoding encoding = zint::encode(spec);
    std::vector<BarRect> bars;
    std::int32_t x = quietModules * moduleUnits;
    const std::int32_t top = quietModules * moduleUnits;
    bool bar = true;
    for (const std::uint32_t run : encoding.moduleRuns) {
        const std::int32_t width = static_cast<std::int32_t>(run) * moduleUnits;
        if (bar) bars.push_back({x, top, x + width, top + barHeight});
        x += width;
        bar = !bar;
    }
    return bars;
}

}  // namespace vantry::test
