// The last engine when trying harder: the sweep's directions its quick look
// passed by, walked across the regions the thorough engine located.
#pragma once

#include <vector>

#include "engine/engine.h"
#include "engine/linear_scanner.h"
#include "engine/thorough/thorough_engine.h"

namespace vantry {

class SweepRemainder final : public Engine {
public:
    SweepRemainder(LinearScanner& sweep, const ThoroughEngine& thorough) : sweep_(sweep), thorough_(thorough) {}
    void decode(GreyImage& image, const DecodeOptions& options, ResultList& results) override;

private:
    LinearScanner& sweep_;
    const ThoroughEngine& thorough_;
    std::vector<LineTarget> targets_;
};

}  // namespace vantry
