/*
 * Passes a framed run to the subclass's own line search.
 */
#include "engine/symbologies/databar_decoder.h"

namespace vantry {

int DataBarLineDecoder::decode(const ElementList& run, std::uint32_t) {
    frameRun(run, runLine_);
    std::int32_t first = 0;
    std::int32_t last = 0;
    // Positions index runLine_, not run, so they stay here.
    return locate(runLine_, first, last);
}

}  // namespace vantry
