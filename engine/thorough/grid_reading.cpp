#include "engine/thorough/grid_reading.h"

namespace vantry {
namespace {

// Width units per module and quiet-zone modules of the drawn symbol.
constexpr std::uint32_t kUnitsPerModule = 32;
constexpr std::uint32_t kDrawnQuietModules = 10;

}  // namespace

void drawModules(const std::vector<std::uint8_t>& bars, ElementList& out) {
    out.clear();
    out.push(Element{kDrawnQuietModules * kUnitsPerModule, 0, 0});
    std::uint32_t run = 0;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        ++run;
        if (i + 1 == bars.size() || bars[i + 1] != bars[i]) {
            out.push(Element{run * kUnitsPerModule, 0, 0});
            run = 0;
        }
    }
    out.push(Element{kDrawnQuietModules * kUnitsPerModule, 0, 0});
}

}  // namespace vantry
