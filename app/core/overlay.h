// What the result view draws over an image, as numbers and strings: the
// scale that fits the image into the view, the outline and tint geometry of
// each result, the label and corner texts and where they go. No drawing here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/types.h"

namespace vantry {

// 32-bit ARGB colours.
constexpr std::uint32_t kOutlineColour = 0xFFFF0000;  // opaque red
constexpr std::uint32_t kTintColour = 0x8CE6E6FF;     // alpha 140 over pale blue (230, 230, 255)
constexpr std::uint32_t kTextColour = 0xFF000000;     // opaque black
constexpr std::uint32_t kNoticeColour = 0xFFFF0000;   // opaque red

constexpr float kOutlineWidth = 3.0f;  // in the view's pixels

constexpr std::string_view kOverlayFontFamily = "Arial";
constexpr float kLabelFontPoints = 12.0f;
constexpr float kCornerFontPoints = 8.0f;
constexpr float kNoticeFontPoints = 18.0f;

constexpr std::string_view kNotFoundText = "No barcodes was found.";

// The label is composed in a buffer of this many characters, terminator
// included; a longer label is cut at its end.
constexpr std::size_t kLabelBufferSize = 300;

// The outline's four segments as corner index pairs, in drawing order.
constexpr std::array<std::array<std::size_t, 2>, 4> kOutlineSegments = {{{0, 1}, {2, 3}, {0, 2}, {1, 3}}};
static_assert(kOutlineSegments.size() == 4);

// Corners c0, c2, c3, c1: once round the symbol. The tint polygon and the
// corner text both follow this order.
constexpr std::array<std::size_t, 4> kPerimeterOrder = {0, 2, 3, 1};
static_assert(kPerimeterOrder.size() == 4);

using Corners = std::array<Point, 4>;

struct PointF {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const PointF&) const = default;
};

struct Extent {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const Extent&) const = default;
};

// The scale an image of imageWidth x imageHeight is drawn at in a client area:
// the smaller of the two ratios when the image does not fit, else 1. Images
// are shrunk, never enlarged.
float fitScale(std::int32_t clientWidth, std::int32_t clientHeight, std::uint32_t imageWidth,
               std::uint32_t imageHeight);

// The drawn size of the image: each side times the scale, cut toward zero.
// The product is formed in double precision, so 333 at the float nearest to
// 100/333 gives 99, not 100.
Extent scaledExtent(std::uint32_t imageWidth, std::uint32_t imageHeight, float scale);

// A corner on the view, kept fractional (outline end points).
PointF scaledPoint(Point p, float scale);

// A corner on the view, cut toward zero to whole pixels (tint polygon).
Point scaledPixel(Point p, float scale);

// The middle of the corners' bounding box in image pixels, halves cut.
Point symbolCentre(const Corners& corners);

// The top-left at which a box of the given size is centred on centre.
PointF centredBoxOrigin(PointF centre, float width, float height);

// The middle of a client rectangle, integer halves cut toward zero.
PointF clientCentre(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

// "name\ntext\nS.SSS seconds", cut to fit the label buffer. The text ends at
// its first zero byte.
std::string labelText(std::string_view name, const char* text, double seconds);

// The label of one result: its symbology's name, its text (from the first
// zero byte on left out) with the AIM identifier before it when readWith,
// the options the result was read with, asks for it, and the seconds. A null
// readWith shows no identifier.
std::string resultLabel(const BarcodeResult& result, double seconds, const DecodeOptions* readWith);

// "(x0,y0),(x2,y2),\n(x3,y3),(x1,y1)" with the unscaled corners.
std::string cornerText(const Corners& corners);

// Decode time in seconds from a whole-millisecond difference.
double secondsFromMilliseconds(std::int64_t milliseconds);

}  // namespace vantry
