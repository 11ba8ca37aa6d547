#include "tests/support/symbols.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "tests/support/zint_encoding.h"

namespace vantry::test {
namespace {

constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kWhite = 255;
constexpr std::uint8_t kDarkBelow = 128;

void checkGeometry(const RenderSpec& spec) {
    if (spec.moduleWidth == 0) throw std::runtime_error("render: moduleWidth must be at least 1");
    if (!(spec.wideRatio >= 1.0)) throw std::runtime_error("render: wideRatio must be at least 1");
}

// Two-width symbologies: zint's narrow runs are one module and its wide runs
// all the same larger count, so any run above one module is wide.
std::vector<std::uint32_t> twoWidthPixels(const std::vector<std::uint32_t>& runs, const RenderSpec& spec) {
    const auto wide = static_cast<std::uint32_t>(std::lround(spec.wideRatio * spec.moduleWidth));
    std::vector<std::uint32_t> widths;
    widths.reserve(runs.size());
    for (const std::uint32_t run : runs) widths.push_back(run > 1 ? wide : spec.moduleWidth);
    return widths;
}

std::vector<std::uint32_t> modulePixels(const std::vector<std::uint32_t>& runs, std::uint32_t moduleWidth) {
    std::vector<std::uint32_t> widths;
    widths.reserve(runs.size());
    for (const std::uint32_t run : runs) widths.push_back(run * moduleWidth);
    return widths;
}

// First and last dark column of one row, or {-1, -1} when it has none.
std::pair<std::int64_t, std::int64_t> darkExtent(const Picture& picture, std::uint32_t y) {
    std::int64_t first = -1;
    std::int64_t last = -1;
    for (std::uint32_t x = 0; x < picture.width; ++x) {
        if (picture.at(x, y) >= kDarkBelow) continue;
        if (first < 0) first = x;
        last = x;
    }
    return {first, last};
}

// Puts zint's text strip (the rows between its bars and its bottom margin)
// under our bars. zint's symbol and ours are aligned on their centres: for
// EAN/UPC the two have the same geometry, so the guard extensions and digits
// land exactly under our bars; for the two-width symbologies the centred text
// is what a printer would give at any ratio.
Picture withTextStrip(const Picture& bars, const Picture& raster, const RenderSpec& spec,
                      std::uint32_t symbolWidth) {
    const std::uint32_t margin = spec.quietZone * spec.moduleWidth;
    const std::uint32_t stripTop = margin + spec.barHeight;
    if (raster.height < stripTop + margin) throw std::runtime_error("render: unexpected zint raster layout");
    const std::uint32_t stripHeight = raster.height - margin - stripTop;

    Picture picture(bars.width, bars.height + stripHeight);
    std::copy_n(bars.pixels.begin(), static_cast<std::size_t>(bars.width) * stripTop, picture.pixels.begin());

    const auto [zintFirst, zintLast] = darkExtent(raster, margin);
    const std::int64_t ourFirst = margin;
    const std::int64_t ourLast = ourFirst + symbolWidth - 1;
    const std::int64_t shift = (ourFirst + ourLast - zintFirst - zintLast) / 2;
    for (std::uint32_t y = stripTop; y < stripTop + stripHeight; ++y) {
        for (std::uint32_t x = 0; x < raster.width; ++x) {
            const std::int64_t target = x + shift;
            if (target < 0 || target >= picture.width) continue;
            picture.at(static_cast<std::uint32_t>(target), y) = raster.at(x, y);
        }
    }
    return picture;
}

}  // namespace

std::vector<std::uint32_t> elementWidths(const RenderSpec& spec) {
    checkGeometry(spec);
    const zint::Encoding encoding = zint::encode(spec);
    if (zint::hasTwoWidths(spec.symbology)) return twoWidthPixels(encoding.moduleRuns, spec);
    return modulePixels(encoding.moduleRuns, spec.moduleWidth);
}

std::string humanReadableText(const RenderSpec& spec) { return zint::encode(spec).text; }

Picture drawElements(const std::vector<std::uint32_t>& widths, std::uint32_t barHeight, std::uint32_t quietPixels) {
    const std::uint32_t symbolWidth = std::accumulate(widths.begin(), widths.end(), std::uint32_t{0});
    Picture picture(symbolWidth + 2 * quietPixels, barHeight + 2 * quietPixels, kWhite);
    std::uint32_t x = quietPixels;
    bool bar = true;
    for (const std::uint32_t width : widths) {
        if (bar)
            for (std::uint32_t y = quietPixels; y < quietPixels + barHeight; ++y)
                std::fill_n(&picture.at(x, y), width, kBlack);
        x += width;
        bar = !bar;
    }
    return picture;
}

bool isStacked(const RenderSpec& spec) {
    return (spec.symbology == SYM_DATABAR && spec.stacked) ||
           (spec.symbology == SYM_DATABAR_EXPANDED && spec.segmentsPerRow != 0);
}

std::vector<Picture> stackedBands(const RenderSpec& spec) {
    const zint::ModuleRows rows = zint::moduleRows(spec);
    const std::uint32_t margin = spec.quietZone * spec.moduleWidth;
    std::vector<Picture> bands;
    for (std::size_t r = 0; r < rows.dark.size(); ++r) {
        const auto columns = static_cast<std::uint32_t>(rows.dark[r].size());
        const auto height = static_cast<std::uint32_t>(rows.heights[r] * static_cast<float>(spec.moduleWidth) + 0.5f);
        Picture band(columns * spec.moduleWidth + 2 * margin, std::max<std::uint32_t>(height, 1), kWhite);
        for (std::uint32_t c = 0; c < columns; ++c) {
            if (!rows.dark[r][c]) continue;
            for (std::uint32_t y = 0; y < band.height; ++y)
                std::fill_n(&band.at(margin + c * spec.moduleWidth, y), spec.moduleWidth, kBlack);
        }
        bands.push_back(std::move(band));
    }
    return bands;
}

Picture stackBands(const std::vector<Picture>& bands, std::uint32_t quietPixels) {
    std::uint32_t width = 0;
    std::uint32_t height = 2 * quietPixels;
    for (const Picture& band : bands) {
        width = std::max(width, band.width);
        height += band.height;
    }
    Picture picture(width, height, kWhite);
    std::uint32_t top = quietPixels;
    for (const Picture& band : bands) {
        for (std::uint32_t y = 0; y < band.height; ++y)
            std::copy_n(&band.pixels[static_cast<std::size_t>(y) * band.width], band.width, &picture.at(0, top + y));
        top += band.height;
    }
    return picture;
}

Picture render(const RenderSpec& spec) {
    if (isStacked(spec)) return stackBands(stackedBands(spec), spec.quietZone * spec.moduleWidth);
    const std::vector<std::uint32_t> widths = elementWidths(spec);
    const std::uint32_t margin = spec.quietZone * spec.moduleWidth;
    Picture bars = drawElements(widths, spec.barHeight, margin);
    if (!spec.humanReadable) return bars;
    const std::uint32_t symbolWidth = bars.width - 2 * margin;
    return withTextStrip(bars, zint::rasterWithText(spec), spec, symbolWidth);
}

}  // namespace vantry::test
