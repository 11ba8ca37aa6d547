// Setting a located region's direction by its bars. The locator's direction
// comes from the gradients of whole tiles, where the ends of a thin symbol,
// print beside it and the edge of a label lean it by several degrees; a line
// that far off leaves a long symbol before it has crossed all its bars. Two
// profiles across the bars, a little apart along them, show the same edges
// shifted by how far the bars lean from the direction taken.
#pragma once

#include <vector>

#include "engine/thorough/geometry.h"
#include "engine/types.h"

namespace vantry {

class BarDirection {
public:
    // Turns region.across to run square across the bars its profiles show;
    // leaves it as it is when the profiles do not agree on a lean. True
    // when it turned it by more than about a degree.
    bool refine(const GreyImage& image, ScanRegion& region);

private:
    bool measureLean(const GreyImage& image, const ScanRegion& region, double apart, double& tangent);

    std::vector<float> before_;
    std::vector<float> after_;
};

}  // namespace vantry
