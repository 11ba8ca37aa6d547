// Scan control: sweeps parallel scan lines over the image in 36 directions,
// decodes each line, confirms a read on a neighbouring line and gathers results.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/engine.h"
#include "engine/types.h"

namespace vantry {

class LinearScanner final : public Engine {
public:
    LinearScanner();
    ~LinearScanner() override;

    void decode(GreyImage& image, const DecodeOptions& options, ResultList& results) override;
};

}  // namespace vantry
