#include "engine/thorough/end_bars.h"

#include <algorithm>
#include <array>

namespace vantry {
namespace {

constexpr std::size_t kEndNeighbours = 5;

// Under heavy blur a symbol keeps at least this fraction of its elements,
// and none spans more modules than this.
constexpr std::uint32_t kBlurredElementsDivisor = 6;
constexpr double kMaxBlurredElementModules = 20.0;

double widestBetween(const std::vector<double>& starts, std::size_t first, std::size_t last) {
    double widest = 0.0;
    for (std::size_t i = first; i <= last; ++i) widest = std::max(widest, starts[i + 1] - starts[i]);
    return widest;
}

}  // namespace

void findEndBars(const std::vector<double>& starts, bool openStart, bool openEnd, std::vector<std::size_t>& firstBars,
                 std::vector<std::size_t>& lastBars, double contrast) {
    firstBars.clear();
    lastBars.clear();
    if (starts.size() < 2) return;
    // Element i spans starts[i] to starts[i + 1]; bars are the odd ones.
    const std::size_t elements = starts.size() - 1;
    const auto width = [&](std::size_t i) { return starts[i + 1] - starts[i]; };
    // The median of up to kEndNeighbours elements from index from, stepping by step.
    const auto typicalWidth = [&](std::size_t from, std::ptrdiff_t step) {
        // Kept in order as they come, by insertion: a handful of widths.
        std::array<double, kEndNeighbours> near{};
        std::size_t n = 0;
        for (auto k = static_cast<std::ptrdiff_t>(from);
             n < kEndNeighbours && k >= 0 && k < static_cast<std::ptrdiff_t>(elements); k += step) {
            const double w = width(static_cast<std::size_t>(k));
            std::size_t j = n++;
            for (; j > 0 && near[j - 1] > w; --j) near[j] = near[j - 1];
            near[j] = w;
        }
        return n == 0 ? 0.0 : near[n / 2];
    };
    std::size_t lastBar = 0;
    for (std::size_t i = 1; i + 1 < elements; i += 2) lastBar = i;
    for (std::size_t i = 1; i + 1 < elements; i += 2) {
        if ((i == 1 && openStart) || width(i - 1) >= contrast * typicalWidth(i, 1)) firstBars.push_back(i);
        if ((i == lastBar && openEnd) || width(i + 1) >= contrast * typicalWidth(i, -1)) lastBars.push_back(i);
    }
}

namespace {

// A span from bar first to bar last that a symbol of `modules` modules and
// `elements` elements may fill, blur having merged its elements down to
// 1 / mergedDivisor of them and none wider than widestModules.
bool spanWithin(const std::vector<double>& starts, std::size_t first, std::size_t last, std::uint32_t modules,
                std::uint32_t elements, std::uint32_t mergedDivisor, double widestModules, bool openStart,
                bool openEnd, double& moduleWidth) {
    const std::size_t count = last - first + 1;
    if (last <= first || count > elements + kExtraElements || count * mergedDivisor < elements) return false;
    const std::size_t lineElements = starts.size() - 1;
    const auto width = [&](std::size_t i) { return starts[i + 1] - starts[i]; };
    moduleWidth = (starts[last + 1] - starts[first]) / modules;
    if (moduleWidth < kMinModuleSamples) return false;
    const bool quietBefore = (first == 1 && openStart) || width(first - 1) >= kMinQuietModules * moduleWidth;
    const bool quietAfter = (last + 2 == lineElements && openEnd) || width(last + 1) >= kMinQuietModules * moduleWidth;
    if (!quietBefore || !quietAfter) return false;
    return widestBetween(starts, first, last) <= widestModules * moduleWidth;
}

}  // namespace

bool plausibleSpan(const std::vector<double>& starts, std::size_t first, std::size_t last, std::uint32_t modules,
                   std::uint32_t elements, bool openStart, bool openEnd, double& moduleWidth, double widestModules) {
    return spanWithin(starts, first, last, modules, elements, kMergedElementsDivisor, widestModules, openStart,
                      openEnd, moduleWidth);
}

bool plausibleBlurredSpan(const std::vector<double>& starts, std::size_t first, std::size_t last,
                          std::uint32_t modules, std::uint32_t elements, bool openStart, bool openEnd,
                          double& moduleWidth) {
    return spanWithin(starts, first, last, modules, elements, kBlurredElementsDivisor, kMaxBlurredElementModules,
                      openStart, openEnd, moduleWidth);
}

}  // namespace vantry
