// The thorough engine: finds where barcodes lie, then reads each region along
// sub-pixel lines across its bars with an edge detector that adapts to the
// local contrast. It runs after the sweep, only when asked to try harder and
// only while fewer barcodes than wanted have been found.
#pragma once

#include <vector>

#include "engine/engine.h"
#include "engine/thorough/bar_direction.h"
#include "engine/thorough/geometry.h"
#include "engine/thorough/region_locator.h"
#include "engine/thorough/region_reader.h"
#include "engine/types.h"

namespace vantry {

class ThoroughEngine final : public Engine {
public:
    void decode(GreyImage& image, const DecodeOptions& options, ResultList& results) override;
    // Whether the last decode ran the locator, and the regions it located.
    bool located() const { return located_; }
    const std::vector<ScanRegion>& locatedRegions() const { return regions_; }

private:
    // Reads region until it yields nothing more; false when enough is found.
    bool readRegion(const ScanRegion& region, std::uint32_t extraVotes = 0);
    bool alreadyFound(const BarcodeResult& result) const;
    void noteContested();
    bool contested(const BarcodeResult& result) const;
    bool enough() const { return results_->count() >= options_->barcodesToFind; }
    // The whole of an image only a few pixels thin, along its long side.
    ScanRegion strip() const;
    ScanRegion wholeImage() const;
    void finish();

    RegionLocator locator_;
    BarDirection barDirection_;
    RegionReader reader_;
    std::vector<ScanRegion> regions_;
    bool located_ = false;
    BarcodeResult found_;
    // Readings that lines of one region disagreed on: the same bars read as
    // different numbers. Another region (the whole image) that reads one of
    // them again crosses the same bars and is not believed either.
    std::vector<Reading> contested_;
};

}  // namespace vantry
