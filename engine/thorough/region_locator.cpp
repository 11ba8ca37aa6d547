#include "engine/thorough/region_locator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantry {
namespace {

// Larger images are reduced by box averaging until their longer side fits:
// a 12-megapixel photograph is located at about a fifth of the cost.
constexpr std::uint32_t kMaxLocateSide = 1280;
// Tile side in pixels of the reduced copy.
constexpr std::uint32_t kTileSide = 8;
// Mean squared central difference per pixel below which a tile is flat.
constexpr double kMinMeanEnergy = 40.0;
// How much of a tile's gradient energy must share one axis (1: all of it).
// Bars give about 0.9; paper texture, noise and print give well under 0.5.
constexpr double kMinCoherence = 0.6;
// Bars give rising and falling edges alike, so their gradients cancel; a
// single edge (a box, a shadow) does not.
constexpr double kMaxImbalance = 0.45;
// Neighbouring tiles join when their directions differ by less than this
// many degrees and they lie within this many tiles of each other (so a wide
// bar that leaves one tile flat does not split a symbol).
constexpr double kMaxJoinAngle = 18.0;
constexpr std::int32_t kJoinReach = 2;
// Regions of fewer tiles are specks, not symbols.
constexpr std::size_t kMinRegionTiles = 3;
constexpr std::size_t kMaxRegions = 8;
// Pieces of one symbol: directions within this many degrees, and a gap
// between them of at most this fraction of the longer piece's half length.
constexpr double kMaxMergeAngle = 6.0;
constexpr double kMaxMergeGap = 1.0;
constexpr double kPi = 3.14159265358979323846;

// The direction of the tensor's strong axis, as a doubled angle so that
// opposite gradients (rising and falling edges) count as one direction.
Vec2 doubledAngle(double xx, double yy, double xy) {
    const double a = xx - yy;
    const double b = 2.0 * xy;
    const double norm = std::hypot(a, b);
    if (norm == 0.0) return {1.0, 0.0};
    return {a / norm, b / norm};
}

Vec2 acrossFromDoubled(Vec2 doubled) {
    const double angle = 0.5 * std::atan2(doubled.y, doubled.x);
    return {std::cos(angle), std::sin(angle)};
}

}  // namespace

void RegionLocator::reduce(const GreyImage& image) {
    const std::uint32_t longer = std::max(image.width, image.height);
    factor_ = (longer + kMaxLocateSide - 1) / kMaxLocateSide;
    if (factor_ < 1) factor_ = 1;
    width_ = image.width / factor_;
    height_ = image.height / factor_;
    reduced_.resize(static_cast<std::size_t>(width_) * height_);
    if (factor_ == 1) {
        std::copy(image.pixels, image.pixels + reduced_.size(), reduced_.begin());
        return;
    }
    // Each block's sum: the factor_ rows added column by column, then the
    // columns of each block (integer sums, the same in any order).
    const std::uint32_t area = factor_ * factor_;
    const std::size_t columns = static_cast<std::size_t>(width_) * factor_;
    columnSums_.resize(columns);
    for (std::uint32_t y = 0; y < height_; ++y) {
        std::fill(columnSums_.begin(), columnSums_.end(), 0u);
        for (std::uint32_t dy = 0; dy < factor_; ++dy) {
            const std::uint8_t* row = image.pixels + static_cast<std::size_t>(y * factor_ + dy) * image.width;
            for (std::size_t c = 0; c < columns; ++c) columnSums_[c] += row[c];
        }
        std::uint8_t* out = reduced_.data() + static_cast<std::size_t>(y) * width_;
        const std::uint32_t* sums = columnSums_.data();
        for (std::uint32_t x = 0; x < width_; ++x, sums += factor_) {
            std::uint32_t sum = 0;
            for (std::uint32_t dx = 0; dx < factor_; ++dx) sum += sums[dx];
            out[x] = static_cast<std::uint8_t>(sum / area);
        }
    }
}

namespace {

// The gradient sums over the pixels from xFrom to xTo (excluded) of rows
// yFrom to yTo (excluded) of a picture `width` pixels wide, each pixel with
// a neighbour on every side.
struct GradientSums {
    std::int32_t xx = 0, yy = 0, xy = 0, sumX = 0, sumY = 0, sumAbs = 0;
};

GradientSums gradientSums(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t xFrom, std::uint32_t xTo,
                          std::uint32_t yFrom, std::uint32_t yTo) {
    GradientSums sums;
    for (std::uint32_t y = yFrom; y < yTo; ++y) {
        const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * width;
        const std::uint8_t* above = row - width;
        const std::uint8_t* below = row + width;
        for (std::uint32_t x = xFrom; x < xTo; ++x) {
            const int gx = row[x + 1] - row[x - 1];
            const int gy = below[x] - above[x];
            sums.xx += gx * gx;
            sums.yy += gy * gy;
            sums.xy += gx * gy;
            sums.sumX += gx;
            sums.sumY += gy;
            sums.sumAbs += std::abs(gx) + std::abs(gy);
        }
    }
    return sums;
}

#if defined(__SSE2__)
// The same for a tile's whole width of kTileSide pixels, a row at a time
// in eight 16-bit lanes: differences of two greys, their squares and
// products summed in pairs into 32-bit lanes, the lanes added at the end.
// Integer sums, so the same in any order.
static_assert(kTileSide == 8);
GradientSums tileWidthSums(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t x0, std::uint32_t yFrom,
                           std::uint32_t yTo) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi16(1);
    const auto eight = [&](const std::uint8_t* p) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    };
    __m128i xx = zero, yy = zero, xy = zero, sumX = zero, sumY = zero, sumAbs = zero;
    for (std::uint32_t y = yFrom; y < yTo; ++y) {
        const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * width + x0;
        const __m128i gx = _mm_sub_epi16(eight(row + 1), eight(row - 1));
        const __m128i gy = _mm_sub_epi16(eight(row + width), eight(row - width));
        xx = _mm_add_epi32(xx, _mm_madd_epi16(gx, gx));
        yy = _mm_add_epi32(yy, _mm_madd_epi16(gy, gy));
        xy = _mm_add_epi32(xy, _mm_madd_epi16(gx, gy));
        sumX = _mm_add_epi32(sumX, _mm_madd_epi16(gx, ones));
        sumY = _mm_add_epi32(sumY, _mm_madd_epi16(gy, ones));
        const __m128i absX = _mm_max_epi16(gx, _mm_sub_epi16(zero, gx));
        const __m128i absY = _mm_max_epi16(gy, _mm_sub_epi16(zero, gy));
        sumAbs = _mm_add_epi32(sumAbs, _mm_madd_epi16(_mm_add_epi16(absX, absY), ones));
    }
    const auto lanes = [](__m128i v) {
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
        return static_cast<std::int32_t>(_mm_cvtsi128_si32(v));
    };
    return {lanes(xx), lanes(yy), lanes(xy), lanes(sumX), lanes(sumY), lanes(sumAbs)};
}
#endif

}  // namespace

// The gradient sums of each tile, gathered in integers (they stay far below
// 2^31: at most 64 pixels of 2 * 255^2 each) and handed on as doubles, which
// hold them exactly.
void RegionLocator::measureTiles() {
    tilesX_ = (width_ + kTileSide - 1) / kTileSide;
    tilesY_ = (height_ + kTileSide - 1) / kTileSide;
    tiles_.assign(static_cast<std::size_t>(tilesX_) * tilesY_, Tile{});
    // Gradients need a pixel on each side: a copy narrower or lower than
    // three pixels has none.
    if (width_ < 3 || height_ < 3) return;
    for (std::uint32_t ty = 0; ty < tilesY_; ++ty) {
        const std::uint32_t yFrom = std::max<std::uint32_t>(1, ty * kTileSide);
        const std::uint32_t yTo = std::min(height_ - 1, (ty + 1) * kTileSide);
        Tile* tileRow = tiles_.data() + static_cast<std::size_t>(ty) * tilesX_;
        for (std::uint32_t tx = 0; tx < tilesX_; ++tx) {
            const std::uint32_t xFrom = std::max<std::uint32_t>(1, tx * kTileSide);
            const std::uint32_t xTo = std::min(width_ - 1, (tx + 1) * kTileSide);
#if defined(__SSE2__)
            // A tile whose whole width has a neighbour on each side.
            const bool wholeWidth = xFrom == tx * kTileSide && xTo == xFrom + kTileSide;
            const GradientSums sums = wholeWidth ? tileWidthSums(reduced_.data(), width_, xFrom, yFrom, yTo)
                                                 : gradientSums(reduced_.data(), width_, xFrom, xTo, yFrom, yTo);
#else
            const GradientSums sums = gradientSums(reduced_.data(), width_, xFrom, xTo, yFrom, yTo);
#endif
            Tile& tile = tileRow[tx];
            tile.xx = sums.xx;
            tile.yy = sums.yy;
            tile.xy = sums.xy;
            tile.sumX = sums.sumX;
            tile.sumY = sums.sumY;
            tile.sumAbs = sums.sumAbs;
            tile.pixels = xTo > xFrom && yTo > yFrom ? (xTo - xFrom) * (yTo - yFrom) : 0;
        }
    }
}

void RegionLocator::classifyTiles() {
    double xx = 0.0;
    double yy = 0.0;
    double xy = 0.0;
    for (Tile& tile : tiles_) {
        if (tile.pixels == 0) continue;
        const double energy = tile.xx + tile.yy;
        if (energy < kMinMeanEnergy * tile.pixels) continue;
        tile.coherence = std::hypot(tile.xx - tile.yy, 2.0 * tile.xy) / energy;
        const double imbalance = std::hypot(tile.sumX, tile.sumY) / tile.sumAbs;
        tile.textured = tile.coherence >= kMinCoherence && imbalance <= kMaxImbalance;
        if (tile.textured) {
            xx += tile.xx;
            yy += tile.yy;
            xy += tile.xy;
        }
    }
    dominant_ = acrossFromDoubled(doubledAngle(xx, yy, xy));
}

ScanRegion RegionLocator::regionOf(const std::vector<std::uint32_t>& members) const {
    double xx = 0.0;
    double yy = 0.0;
    double xy = 0.0;
    double score = 0.0;
    for (const std::uint32_t i : members) {
        xx += tiles_[i].xx;
        yy += tiles_[i].yy;
        xy += tiles_[i].xy;
        score += tiles_[i].coherence;
    }
    ScanRegion region;
    region.across = acrossFromDoubled(doubledAngle(xx, yy, xy));
    region.score = score;
    const Vec2 along = region.along();
    const double side = static_cast<double>(kTileSide * factor_);
    double uMin = 1e300;
    double uMax = -1e300;
    double vMin = 1e300;
    double vMax = -1e300;
    for (const std::uint32_t i : members) {
        const Vec2 centre{(i % tilesX_ + 0.5) * side, (i / tilesX_ + 0.5) * side};
        const double u = dot(centre, region.across);
        const double v = dot(centre, along);
        uMin = std::min(uMin, u);
        uMax = std::max(uMax, u);
        vMin = std::min(vMin, v);
        vMax = std::max(vMax, v);
    }
    const double uMid = (uMin + uMax) / 2.0;
    const double vMid = (vMin + vMax) / 2.0;
    region.centre = region.across * uMid + along * vMid;
    region.halfLength = (uMax - uMin) / 2.0 + side / 2.0;
    region.halfHeight = (vMax - vMin) / 2.0 + side / 2.0;
    return region;
}

void RegionLocator::joinTiles(std::vector<ScanRegion>& regions) {
    const double minAgreement = std::cos(2.0 * kMaxJoinAngle * kPi / 180.0);
    component_.assign(tiles_.size(), -1);
    std::vector<std::uint32_t> members;
    std::vector<std::uint32_t> queue;
    for (std::uint32_t seed = 0; seed < tiles_.size(); ++seed) {
        if (!tiles_[seed].textured || component_[seed] >= 0) continue;
        members.clear();
        queue.assign(1, seed);
        component_[seed] = static_cast<std::int32_t>(seed);
        while (!queue.empty()) {
            const std::uint32_t i = queue.back();
            queue.pop_back();
            members.push_back(i);
            const Tile& tile = tiles_[i];
            const Vec2 direction = doubledAngle(tile.xx, tile.yy, tile.xy);
            const auto tx = static_cast<std::int32_t>(i % tilesX_);
            const auto ty = static_cast<std::int32_t>(i / tilesX_);
            for (std::int32_t dy = -kJoinReach; dy <= kJoinReach; ++dy) {
                for (std::int32_t dx = -kJoinReach; dx <= kJoinReach; ++dx) {
                    const std::int32_t nx = tx + dx;
                    const std::int32_t ny = ty + dy;
                    if (nx < 0 || ny < 0 || nx >= static_cast<std::int32_t>(tilesX_) ||
                        ny >= static_cast<std::int32_t>(tilesY_)) {
                        continue;
                    }
                    const auto j = static_cast<std::uint32_t>(ny) * tilesX_ + static_cast<std::uint32_t>(nx);
                    const Tile& other = tiles_[j];
                    if (!other.textured || component_[j] >= 0) continue;
                    if (dot(direction, doubledAngle(other.xx, other.yy, other.xy)) < minAgreement) continue;
                    component_[j] = static_cast<std::int32_t>(seed);
                    queue.push_back(j);
                }
            }
        }
        if (members.size() >= kMinRegionTiles) regions.push_back(regionOf(members));
    }
}

namespace {

// True when b lies beside a, in line with it across the bars and turned
// like it, close enough to be another piece of the same symbol.
bool piecesOfOne(const ScanRegion& a, const ScanRegion& b) {
    const double minAgreement = std::cos(kMaxMergeAngle * kPi / 180.0);
    const Vec2 offset = b.centre - a.centre;
    const double across = std::fabs(dot(offset, a.across));
    const double along = std::fabs(dot(offset, a.along()));
    const double reach = a.halfLength + b.halfLength + kMaxMergeGap * std::max(a.halfLength, b.halfLength);
    return std::fabs(dot(a.across, b.across)) >= minAgreement && along <= std::max(a.halfHeight, b.halfHeight) &&
           across <= reach;
}

// a grown to take in b, in a's frame.
void takeIn(ScanRegion& a, const ScanRegion& b) {
    const Vec2 offset = b.centre - a.centre;
    const double across = dot(offset, a.across);
    const double along = dot(offset, a.along());
    const double low = std::min(-a.halfLength, across - b.halfLength);
    const double high = std::max(a.halfLength, across + b.halfLength);
    const double bottom = std::min(-a.halfHeight, along - b.halfHeight);
    const double top = std::max(a.halfHeight, along + b.halfHeight);
    a.centre = a.at((low + high) / 2.0, (bottom + top) / 2.0);
    a.halfLength = (high - low) / 2.0;
    a.halfHeight = (top - bottom) / 2.0;
    a.score += b.score;
}

bool sameRectangle(const ScanRegion& a, const ScanRegion& b) {
    return a.centre.x == b.centre.x && a.centre.y == b.centre.y && a.halfLength == b.halfLength &&
           a.halfHeight == b.halfHeight;
}

}  // namespace

// A symbol whose wide bars or blur leave a gap of flat tiles falls apart
// into pieces side by side along its reading direction. The pieces are
// joined into one region, read before them; the pieces stay, in case the
// join took in something else. The likeliest piece leads its group.
void RegionLocator::mergeCollinear(std::vector<ScanRegion>& regions) {
    std::vector<ScanRegion> joined;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        bool led = false;
        for (std::size_t j = 0; j < i && !led; ++j) led = piecesOfOne(regions[j], regions[i]);
        if (led) continue;
        ScanRegion whole = regions[i];
        bool grown = false;
        for (std::size_t j = i + 1; j < regions.size(); ++j) {
            if (!piecesOfOne(regions[i], regions[j])) continue;
            takeIn(whole, regions[j]);
            grown = true;
        }
        if (!grown) continue;
        // Pieces lying within their leader leave it as it was: the leader
        // takes their score instead of being read twice.
        if (sameRectangle(whole, regions[i])) regions[i].score = whole.score;
        else joined.push_back(whole);
    }
    regions.insert(regions.begin(), joined.begin(), joined.end());
}

void RegionLocator::locate(const GreyImage& image, std::vector<ScanRegion>& regions) {
    regions.clear();
    dominant_ = {1.0, 0.0};
    if (image.width < 3 || image.height < 3) return;
    reduce(image);
    measureTiles();
    classifyTiles();
    joinTiles(regions);
    std::sort(regions.begin(), regions.end(),
              [](const ScanRegion& a, const ScanRegion& b) { return a.score > b.score; });
    mergeCollinear(regions);
    std::sort(regions.begin(), regions.end(),
              [](const ScanRegion& a, const ScanRegion& b) { return a.score > b.score; });
    if (regions.size() > kMaxRegions) regions.resize(kMaxRegions);
}

}  // namespace vantry
