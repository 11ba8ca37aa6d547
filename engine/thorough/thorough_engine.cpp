#include "engine/thorough/thorough_engine.h"

#include <algorithm>
#include <cmath>

#include "engine/outline.h"

namespace vantry {
namespace {

// One region may hold several symbols side by side (a region is read again
// after each find, with the found symbol painted out) but not endlessly many.
constexpr int kMaxReadsPerRegion = 4;
constexpr std::uint32_t kWholeImageExtraVotes = 1;
constexpr std::uint32_t kSecondLookExtraVotes = 1;
// Regions are read best first, and a few more than the symbols wanted: a
// symbol's bars give its region one of the best scores in a picture, while
// each region of print or texture costs a full read to give nothing. The
// sweep's remaining directions still cross every region located.
constexpr std::uint32_t kSpareRegions = 2;
// Smaller images hold nothing readable.
constexpr std::uint32_t kMinImageSide = 4;
// An image thinner than this is a strip cut around one symbol, too thin for
// the locator's tiles to see its bars: it is read along its long side.
constexpr std::uint32_t kStripSide = 24;
// An image thinner than this (which the sweep does not scan) holding
// slanted bars: lines across the bars leave it before they cross them all,
// so when its regions read nothing it is read along its long side, whose
// lines cross every bar, each widened alike by the slant.
constexpr std::uint32_t kThinSide = 60;

struct Box {
    std::int32_t minX, minY, maxX, maxY;
};

Box boundsOf(const std::array<Point, 4>& corners) {
    Box box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Point& p : corners) {
        box.minX = std::min(box.minX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxX = std::max(box.maxX, p.x);
        box.maxY = std::max(box.maxY, p.y);
    }
    return box;
}

bool overlap(const Box& a, const Box& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

}  // namespace

// The same symbology and data where a symbol was already found is that
// symbol again; for a symbology with stacked forms, anywhere (readFromAnyRow).
bool ThoroughEngine::alreadyFound(const BarcodeResult& result) const {
    const Box box = boundsOf(result.corners);
    for (std::uint32_t i = 0; i < results_->count(); ++i) {
        const BarcodeResult& other = (*results_)[i];
        if (other.symbology == result.symbology && other.data.equals(result.data) &&
            (readFromAnyRow(result.symbology) || overlap(box, boundsOf(other.corners)))) {
            return true;
        }
    }
    return false;
}

void ThoroughEngine::noteContested() {
    const std::vector<Reading>& readings = reader_.votes().readings();
    if (readings.size() < 2) return;
    contested_.insert(contested_.end(), readings.begin(), readings.end());
}

bool ThoroughEngine::contested(const BarcodeResult& result) const {
    for (const Reading& reading : contested_) {
        if (reading.symbology == result.symbology && reading.data.size() == result.data.count() &&
            std::equal(reading.data.begin(), reading.data.end(), result.data.bytes())) {
            return true;
        }
    }
    return false;
}

ScanRegion ThoroughEngine::strip() const {
    ScanRegion region;
    region.centre = {(image_->width - 1) / 2.0, (image_->height - 1) / 2.0};
    const bool wide = image_->width >= image_->height;
    region.across = wide ? Vec2{1.0, 0.0} : Vec2{0.0, 1.0};
    region.halfLength = (wide ? image_->width : image_->height) / 2.0;
    region.halfHeight = (wide ? image_->height : image_->width) / 2.0;
    return region;
}

ScanRegion ThoroughEngine::wholeImage() const {
    ScanRegion region;
    region.centre = {(image_->width - 1) / 2.0, (image_->height - 1) / 2.0};
    region.across = locator_.dominantAcross();
    const double halfDiagonal = std::hypot(image_->width, image_->height) / 2.0;
    region.halfLength = halfDiagonal;
    region.halfHeight = halfDiagonal;
    return region;
}

bool ThoroughEngine::readRegion(const ScanRegion& region, std::uint32_t extraVotes) {
    for (int attempt = 0; attempt < kMaxReadsPerRegion; ++attempt) {
        if (!reader_.read(*image_, region, found_, extraVotes)) {
            noteContested();
            return true;
        }
        if (contested(found_)) return true;
        const bool repeat = alreadyFound(found_);
        if (!repeat) results_->append(found_);
        if (enough()) return false;
        // The symbol is painted out so that the region's next read finds
        // what else lies there; a repeat is painted out too, as it may
        // have been found elsewhere at an outline the sweep traced.
        paintOut(*image_, found_.corners);
    }
    return true;
}

void ThoroughEngine::decode(GreyImage& image, const DecodeOptions& options, ResultList& results) {
    located_ = false;
    if (options.tryHarder == 0 || results.count() >= options.barcodesToFind) return;
    if ((options.symbologyMask & SYM_EVERY) == 0 || image.pixels == nullptr) return;
    if (image.width < kMinImageSide || image.height < kMinImageSide) return;
    image_ = &image;
    options_ = &options;
    results_ = &results;
    reader_.setOptions(options);

    contested_.clear();
    const bool isStrip = std::min(image.width, image.height) < kStripSide;
    if (isStrip && !readRegion(strip())) {
        finish();
        return;
    }
    locator_.locate(image, regions_);
    located_ = true;
    const std::uint32_t before = results.count();
    bool more = true;
    // A region that gave nothing is read once more when its bars show that
    // the locator's direction was off: lines that far off leave a long or
    // thin symbol before crossing all its bars. As a second look it needs
    // one more line to agree.
    const std::size_t budget =
        std::min<std::size_t>(regions_.size(), std::size_t{options.barcodesToFind} + kSpareRegions);
    for (std::size_t r = 0; r < budget; ++r) {
        ScanRegion& region = regions_[r];
        const std::uint32_t found = results.count();
        if (!(more = readRegion(region))) break;
        if (results.count() == found && barDirection_.refine(image, region) &&
            !(more = readRegion(region, kSecondLookExtraVotes))) {
            break;
        }
    }
    // Nothing located was readable, though some region looked like bars: a
    // tight crop, or a symbol whose bars are too wide or too faint for the
    // tiles. An image thinner than the sweep's minimum is read along its
    // long side; then the whole image across its dominant direction. Lines
    // across a whole photograph cross more print than lines across a
    // located region, so one more must agree there.
    if (more && !isStrip && results.count() == before && !regions_.empty()) {
        if (std::min(image.width, image.height) < kThinSide) more = readRegion(strip());
        if (more && results.count() == before) readRegion(wholeImage(), kWholeImageExtraVotes);
    }
    finish();
}

void ThoroughEngine::finish() {
    image_ = nullptr;
    options_ = nullptr;
    results_ = nullptr;
}

}  // namespace vantry
