#include "tests/support/line_walks.h"

#include "engine/elements.h"

namespace vantry::test {

void sampleLine(const GreyImage& image, float angle, std::int32_t k, std::int32_t spacing, std::int32_t offset,
                SampleList& samples, LinePlacement& placement) {
    // One line does not repay a table, so the walk computes each row.
    DirectionWalk walk;
    walk.prepare(image, angle, false);
    walk.walk(k, spacing, offset, samples, placement);
}

bool decodeSampledLine(Dispatcher& dispatcher, const SampleList& samples, std::int32_t threshold,
                       BarcodeResult& result, ElementList& elements, std::int32_t& first, std::int32_t& last) {
    return extractElements(samples, threshold, elements) && dispatcher.decodeElements(elements, result, first, last);
}

}  // namespace vantry::test
