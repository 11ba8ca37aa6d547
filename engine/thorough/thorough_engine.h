// The thorough engine: finds where barcodes lie, then reads each region along
// sub-pixel lines across its bars with an edge detector that adapts to the
// local contrast. It runs after the sweep, only when asked to try harder and
// only while fewer barcodes than wanted have been found.
#pragma once

#include "engine/engine.h"
#include "engine/types.h"

namespace vantry {

class ThoroughEngine final : public Engine {
public:
    ThoroughEngine();
    ~ThoroughEngine() override;

    void decode(GreyImage& image, const DecodeOptions& options, ResultList& results) override;
};

}  // namespace vantry
