#include "engine/sweep_remainder.h"

#include <cmath>

namespace vantry {
namespace {

// Lines this far beyond a region's sides still count as crossing it: a
// located region may cover only part of a symbol's bars.
constexpr double kTargetMargin = 10.0;
// The directions within this many degrees of a region's direction across
// its bars are walked over it: a symbol is read by lines within a few
// degrees of it, and the locator's direction may be off by more, most of
// all across a thin strip whose bars slant in perspective.
constexpr double kDirectionSpread = 30.0;
constexpr double kDegreesPerRadian = 57.29577951308232;

}  // namespace

// A slanted symbol that the quick look's rows and columns missed and the
// thorough engine could not read still shows bars to the locator, and the
// lines that read it cross its region. When the locator ran and located
// nothing, there are no bars to cross; when it did not run, every line is
// walked.
void SweepRemainder::decode(GreyImage& image, const DecodeOptions& options, ResultList& results) {
    if (!thorough_.located()) {
        sweep_.decodeRemainder(image, options, results);
        return;
    }
    targets_.clear();
    for (const ScanRegion& region : thorough_.locatedRegions()) {
        targets_.push_back({region.centre.x, region.centre.y, region.halfLength + kTargetMargin,
                            region.halfHeight + kTargetMargin,
                            std::atan2(region.across.y, region.across.x) * kDegreesPerRadian, kDirectionSpread});
    }
    sweep_.decodeRemainder(image, options, results, &targets_);
}

}  // namespace vantry
