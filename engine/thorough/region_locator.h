// Finding where barcodes lie: small tiles whose strong gradients all point one
// way (a field of parallel bars) are joined into regions, and each region's
// bar direction is estimated from the gradients of all its tiles.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/thorough/geometry.h"
#include "engine/types.h"

namespace vantry {

class RegionLocator {
public:
    // Fills regions with the candidate regions of image, likeliest first.
    void locate(const GreyImage& image, std::vector<ScanRegion>& regions);

    // The bar direction that dominates the whole image (across the bars),
    // for reading a tight crop or a symbol the tiles missed.
    Vec2 dominantAcross() const { return dominant_; }


private:
    struct Tile {
        double xx = 0.0;  // sums of gx*gx, gy*gy, gx*gy over the tile's pixels
        double yy = 0.0;
        double xy = 0.0;
        double sumX = 0.0;  // sums of gx, gy and |gx| + |gy|
        double sumY = 0.0;
        double sumAbs = 0.0;
        std::uint32_t pixels = 0;
        bool textured = false;
        double coherence = 0.0;
    };

    void reduce(const GreyImage& image);
    void measureTiles();
    void classifyTiles();
    void joinTiles(std::vector<ScanRegion>& regions);
    ScanRegion regionOf(const std::vector<std::uint32_t>& members) const;
    static void mergeCollinear(std::vector<ScanRegion>& regions);

    std::uint32_t factor_ = 1;  // pixels of the image per pixel of the reduced copy
    std::uint32_t width_ = 0;   // the reduced copy
    std::uint32_t height_ = 0;
    std::vector<std::uint8_t> reduced_;
    std::uint32_t tilesX_ = 0;
    std::uint32_t tilesY_ = 0;
    std::vector<Tile> tiles_;
    std::vector<std::uint32_t> columnSums_;    // reduce's, one reduced row's
    std::vector<std::int32_t> component_;
    Vec2 dominant_{1.0, 0.0};
};

}  // namespace vantry
