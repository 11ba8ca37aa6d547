#include "engine/symbologies/databar_line.h"

#include <algorithm>

namespace vantry {

void frameRun(const ElementList& run, ElementList& line) {
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < run.count(); ++i) total += run[i].width;
    const Element margin{static_cast<std::uint32_t>(std::min<std::uint64_t>(total + 1, UINT32_MAX / 2)), 0, 0};
    line.reserve(run.count() + 2);
    line.clear();
    line.pushUnchecked(margin);
    for (std::uint32_t i = 0; i < run.count(); ++i) line.pushUnchecked(run[i]);
    line.pushUnchecked(margin);
}

}  // namespace vantry
