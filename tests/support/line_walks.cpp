#include "tests/support/line_walks.h"

#include "engine/elements.h"

namespace vantry::test {
namespace {

using Geometry = DirectionWalk::LineGeometry;

void push(const GreyImage& image, std::int32_t x, std::int32_t y, SampleList& samples) {
    samples.push(Sample{image.at(x, y), x, y});
}

// Every row is computed here from the line's single-precision tangent as the
// walk meets it, independently of the direction's table and path.
void walkRightDown(const GreyImage& image, float tangent, Point start, SampleList& samples) {
    const auto width = static_cast<std::int32_t>(image.width);
    const auto height = static_cast<std::int32_t>(image.height);
    if (start.y >= height) return;
    Point previous = start;
    push(image, start.x, start.y, samples);
    for (std::int32_t i = 1;; ++i) {
        const Point next{start.x + i, start.y + truncToInt(static_cast<float>(i) * tangent)};
        if (next.x >= width || next.y >= height) break;
        if (next.y > previous.y + 1) sampleGap(image, previous, next, samples);
        push(image, next.x, next.y, samples);
        previous = next;
    }
}

void walkLeftDown(const GreyImage& image, float tangent, std::int32_t x0, std::int32_t crossing,
                  SampleList& samples) {
    const auto height = static_cast<std::int32_t>(image.height);
    const auto halfH = static_cast<float>(height / 2);
    Point previous;
    for (std::int32_t x = x0; x >= 0; --x) {
        const Point next{x, truncToInt(static_cast<float>(x - crossing) * tangent + halfH)};
        if (next.y < 0 || next.y >= height) break;
        if (x != x0 && next.y > previous.y + 1) sampleGap(image, previous, next, samples);
        push(image, next.x, next.y, samples);
        previous = next;
    }
}

}  // namespace

void sampleLine(const GreyImage& image, float angle, std::int32_t k, std::int32_t spacing, std::int32_t offset,
                SampleList& samples, LinePlacement& placement) {
    samples.clear();
    DirectionWalk direction;
    direction.prepare(image, angle);
    const Geometry line = direction.place(k, spacing, offset, placement);
    const auto width = static_cast<std::int32_t>(image.width);
    const auto height = static_cast<std::int32_t>(image.height);
    switch (line.kind) {
        case Geometry::Kind::Row:
            for (std::int32_t x = 0; x < width; ++x) push(image, x, line.y0, samples);
            return;
        case Geometry::Kind::Column:
            for (std::int32_t y = 0; y < height; ++y) push(image, line.x0, y, samples);
            return;
        case Geometry::Kind::RightDown:
            walkRightDown(image, placement.tangent, Point{line.x0, line.y0}, samples);
            return;
        case Geometry::Kind::LeftDown:
            walkLeftDown(image, placement.tangent, line.x0, line.crossing, samples);
            return;
        case Geometry::Kind::None: return;
    }
}

bool decodeSampledLine(Dispatcher& dispatcher, const SampleList& samples, std::int32_t threshold,
                       BarcodeResult& result, ElementList& elements, std::int32_t& first, std::int32_t& last) {
    return extractElements(samples, threshold, elements) && dispatcher.decodeElements(elements, result, first, last);
}

}  // namespace vantry::test
