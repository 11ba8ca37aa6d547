// Small writers of Windows metafiles (WMF) and enhanced metafiles (EMF),
// record by record, for pictures zint does not write and for damaged and
// hostile files. Little-endian bytes in a std::string.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/symbols.h"

namespace vantry::test {

// A placeable WMF: the bounding box in logical units, then records.
class WmfWriter {
public:
    WmfWriter(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
              std::uint16_t unitsPerInch = 1440);
    // Without the placeable header: only a window can give the frame.
    static WmfWriter withoutPlaceableHeader();

    void setWindow(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height);
    // BS_SOLID brush or PS_ style pen of the colour 0xBBGGRR; returns its object index.
    std::uint16_t createBrush(std::uint32_t colour, std::uint16_t style = 0);
    std::uint16_t createPen(std::uint32_t colour, std::int16_t width, std::uint16_t style = 0);
    void select(std::uint16_t object);
    void rectangle(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
    void polygon(const std::vector<std::pair<std::int16_t, std::int16_t>>& points);
    // Any record: its function and 16-bit parameters.
    void record(std::uint16_t function, const std::vector<std::uint16_t>& parameters);

    // The file, ending with the EOF record when withEnd.
    std::string bytes(bool withEnd = true) const;

private:
    WmfWriter() = default;
    bool placeable_ = false;
    std::int16_t box_[4] = {};
    std::uint16_t unitsPerInch_ = 0;
    std::uint16_t objects_ = 0;
    std::uint32_t largestRecord_ = 0;
    std::string records_;
};

// An EMF: the header (bounds in device pixels, frame in 0.01 mm, a
// reference device of 1000 x 1000 pixels on 300 x 300 mm), then records.
class EmfWriter {
public:
    struct Rect {
        std::int32_t left, top, right, bottom;
    };
    EmfWriter(Rect bounds, Rect frame);

    // Any record: its type and 32-bit parameters.
    void record(std::uint32_t type, const std::vector<std::uint32_t>& parameters);
    // The same with a size field other than the record's length.
    void recordClaimingSize(std::uint32_t type, std::uint32_t size, const std::vector<std::uint32_t>& parameters);
    void solidBrush(std::uint32_t index, std::uint32_t colour);
    void select(std::uint32_t object);
    void rectangle(Rect r);

    // The file, ending with the EOF record when withEnd.
    std::string bytes(bool withEnd = true) const;

private:
    Rect bounds_;
    Rect frame_;
    std::uint32_t records_ = 1;
    std::string body_;
};

// The bars of the symbol a spec describes as rectangles, moduleUnits
// logical units a module, barHeight units tall, starting quietModules in.
struct BarRect {
    std::int32_t left, top, right, bottom;
};
std::vector<BarRect> barRectangles(const RenderSpec& spec, std::int32_t moduleUnits, std::int32_t barHeight,
                                   std::int32_t quietModules);

}  // namespace vantry::test
