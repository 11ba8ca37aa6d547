#include "engine/line_pattern.h"

#include <algorithm>
#include <cstring>

#include "engine/line_samples.h"

namespace vantry {

void LinePattern::clear() {
    steps_.clear();
    offsets_.clear();
    mainIndex_.clear();
    stepsBelowRow_.clear();
    columns_ = 0;
    uStart_ = 0;
}

void LinePattern::reserve(std::uint32_t samples, std::uint32_t columns) {
    steps_.reserve(samples);
    offsets_.reserve(samples);
    mainIndex_.reserve(columns);
}

void LinePattern::buildStraight(std::uint32_t length, Point unit, std::uint32_t width) {
    clear();
    width_ = width;
    reserve(length, 0);
    for (std::uint32_t i = 0; i < length; ++i) {
        const auto step = static_cast<std::int32_t>(i);
        push(Point{unit.x * step, unit.y * step});
    }
}

void LinePattern::pushGap(Point previous, Point next) {
    const std::int32_t gap = next.y - previous.y - 1;
    if (gap < 1) return;
    const std::int32_t upper = (gap + 1) / 2;
    std::int32_t y = previous.y + 1;
    for (std::int32_t i = 0; i < upper; ++i, ++y) push(Point{previous.x, y});
    for (std::int32_t i = upper; i < gap; ++i, ++y) push(Point{next.x, y});
}

// The line keeps to the path's steps while its column stays left of the
// image's right side and its row above the bottom.
LinePattern::Stretch LinePattern::rightDownStretch(std::int32_t x0, std::int32_t y0) const {
    if (mainIndex_.count() == 0 || x0 < 0 || x0 >= columns_ || y0 < 0 || y0 >= height_) return Stretch{};
    const std::uint32_t columnsLeft = static_cast<std::uint32_t>(columns_ - x0);
    const std::uint32_t steps = std::min(columnsLeft, stepsBelowRow_[static_cast<std::uint32_t>(height_ - y0)]);
    return Stretch{0, mainIndex_[steps - 1] + 1, Point{x0, y0}};
}

// The line starts at the path's column x0 - crossing, which must hold a row
// inside the image, and runs left until the path ends or the image's left side.
LinePattern::Stretch LinePattern::leftDownStretch(std::int32_t x0, std::int32_t crossing) const {
    if (mainIndex_.count() == 0) return Stretch{};
    const std::int64_t uFirst = std::int64_t{x0} - crossing;
    const std::int64_t uLowest = std::int64_t{uStart_} - (mainIndex_.count() - 1);
    if (uFirst > uStart_ || uFirst < uLowest) return Stretch{};
    const std::int64_t uLast = std::max(uLowest, -std::int64_t{crossing});
    if (uLast > uFirst) return Stretch{};
    const std::uint32_t first = mainIndex_[static_cast<std::uint32_t>(uStart_ - uFirst)];
    const std::uint32_t last = mainIndex_[static_cast<std::uint32_t>(uStart_ - uLast)];
    return Stretch{first, last - first + 1, Point{crossing, 0}};
}

void LinePattern::read(const GreyImage& image, const Stretch& stretch, LineSamples& samples) const {
    std::uint8_t* greys = samples.fill(stretch.count, steps_.items() + stretch.first, stretch.origin);
    const std::uint8_t* pixels = image.pixels;
    const std::ptrdiff_t base = std::ptrdiff_t{stretch.origin.y} * width_ + stretch.origin.x;
    const std::ptrdiff_t* offsets = offsets_.items() + stretch.first;
    // Four at a time, so that the loop's own count and test are shared.
    constexpr std::uint32_t kUnroll = 4;
    std::uint32_t i = 0;
    for (; i + kUnroll <= stretch.count; i += kUnroll) {
        greys[i] = pixels[base + offsets[i]];
        greys[i + 1] = pixels[base + offsets[i + 1]];
        greys[i + 2] = pixels[base + offsets[i + 2]];
        greys[i + 3] = pixels[base + offsets[i + 3]];
    }
    for (; i < stretch.count; ++i) greys[i] = pixels[base + offsets[i]];
}

void LinePattern::take(const Stretch& stretch, const std::uint8_t* greys, LineSamples& samples) const {
    std::uint8_t* into = samples.fill(stretch.count, steps_.items() + stretch.first, stretch.origin);
    if (stretch.count != 0 && greys != nullptr) std::memcpy(into, greys, stretch.count);
}

}  // namespace vantry
