#include "app/core/overlay.h"

#include <algorithm>
#include <charconv>

#include "app/core/identifier_prefix.h"
#include "scan/symbology_table.h"

namespace vantry {
namespace {

constexpr int kSecondsDecimals = 3;
constexpr double kSecondsPerMillisecond = 0.001;

std::int32_t truncatedProduct(std::uint32_t length, float scale) {
    return static_cast<std::int32_t>(static_cast<double>(length) * static_cast<double>(scale));
}

// Fixed three decimals with a '.' whatever the process locale says: the
// window system sets the user's locale at start-up, and a label must not
// switch to a decimal comma with it.
std::string fixedSeconds(double seconds) {
    std::array<char, 64> digits{};
    const auto [end, error] =
        std::to_chars(digits.data(), digits.data() + digits.size(), seconds, std::chars_format::fixed, kSecondsDecimals);
    if (error != std::errc{}) return {};
    return std::string(digits.data(), end);
}

void appendPoint(std::string& out, Point p) {
    out += '(';
    out += std::to_string(p.x);
    out += ',';
    out += std::to_string(p.y);
    out += ')';
}

}  // namespace

float fitScale(std::int32_t clientWidth, std::int32_t clientHeight, std::uint32_t imageWidth,
               std::uint32_t imageHeight) {
    const auto cw = static_cast<std::uint32_t>(std::max(clientWidth, 0));
    const auto ch = static_cast<std::uint32_t>(std::max(clientHeight, 0));
    if (imageWidth <= cw && imageHeight <= ch) return 1.0f;
    // Single-precision division rounds once, to the float nearest the ratio.
    const float byWidth = static_cast<float>(cw) / static_cast<float>(imageWidth);
    const float byHeight = static_cast<float>(ch) / static_cast<float>(imageHeight);
    return std::min(byWidth, byHeight);
}

Extent scaledExtent(std::uint32_t imageWidth, std::uint32_t imageHeight, float scale) {
    return {truncatedProduct(imageWidth, scale), truncatedProduct(imageHeight, scale)};
}

PointF scaledPoint(Point p, float scale) {
    return {static_cast<float>(p.x) * scale, static_cast<float>(p.y) * scale};
}

Point scaledPixel(Point p, float scale) {
    return {static_cast<std::int32_t>(static_cast<double>(p.x) * static_cast<double>(scale)),
            static_cast<std::int32_t>(static_cast<double>(p.y) * static_cast<double>(scale))};
}

Point symbolCentre(const Corners& corners) {
    const auto [minX, maxX] = std::minmax({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    const auto [minY, maxY] = std::minmax({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    return {minX + (maxX - minX) / 2, minY + (maxY - minY) / 2};
}

PointF centredBoxOrigin(PointF centre, float width, float height) {
    return {centre.x - width * 0.5f, centre.y - height * 0.5f};
}

PointF clientCentre(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return {static_cast<float>(left + (right - left) / 2), static_cast<float>(top + (bottom - top) / 2)};
}

std::string labelText(std::string_view name, const char* text, double seconds) {
    std::string label(name);
    label += '\n';
    label += text != nullptr ? text : "";
    label += '\n';
    label += fixedSeconds(seconds);
    label += " seconds";
    if (label.size() >= kLabelBufferSize) label.resize(kLabelBufferSize - 1);
    return label;
}

std::string resultLabel(const BarcodeResult& result, double seconds, const DecodeOptions* readWith) {
    std::string text = readWith != nullptr ? identifierPrefix(result, *readWith) : std::string();
    if (result.text.length() != 0) text.append(reinterpret_cast<const char*>(result.text.bytes()), result.text.length());
    // labelText reads the text up to its first zero byte, as it does a plain result's.
    return labelText(scan::symbologyDisplayName(result.symbology), text.c_str(), seconds);
}

std::string cornerText(const Corners& corners) {
    std::string out;
    for (std::size_t i = 0; i < kPerimeterOrder.size(); ++i) {
        appendPoint(out, corners[kPerimeterOrder[i]]);
        if (i == 1) out += ",\n";
        else if (i == 0 || i == 2) out += ',';
    }
    return out;
}

double secondsFromMilliseconds(std::int64_t milliseconds) {
    return static_cast<double>(milliseconds) * kSecondsPerMillisecond;
}

}  // namespace vantry
