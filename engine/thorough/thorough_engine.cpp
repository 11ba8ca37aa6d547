#include "engine/thorough/thorough_engine.h"

namespace vantry {

ThoroughEngine::ThoroughEngine() = default;
ThoroughEngine::~ThoroughEngine() = default;

void ThoroughEngine::decode(GreyImage& image, const DecodeOptions& options, ResultList& results) {
    if (options.tryHarder == 0 || results.count() >= options.barcodesToFind) return;
    if ((options.symbologyMask & SYM_ALL) == 0 || image.pixels == nullptr) return;
}

}  // namespace vantry
