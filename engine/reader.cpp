#include "engine/reader.h"

#include <new>

#include "engine/linear_scanner.h"
#include "engine/sweep_remainder.h"
#include "engine/thorough/thorough_engine.h"

namespace vantry {

Reader::Reader() {
    auto sweep = std::make_unique<LinearScanner>();
    auto thorough = std::make_unique<ThoroughEngine>();
    engines_[2] = std::make_unique<SweepRemainder>(*sweep, *thorough);
    engines_[0] = std::move(sweep);
    engines_[1] = std::move(thorough);
}

// Engines are destroyed in reverse order of construction.
Reader::~Reader() {
    for (int i = 2; i >= 0; --i) engines_[i].reset();
}

int Reader::setOptions(const DecodeOptions& options) {
    options_ = options;
    return 0;
}

bool Reader::crop(const GreyImage& image, const Region& region) {
    const std::uint32_t w = image.width;
    const std::uint32_t h = image.height;
    // Unsigned comparison: a negative origin wraps to a huge value and is rejected.
    if (static_cast<std::uint32_t>(region.x) >= w - 1 || static_cast<std::uint32_t>(region.y) >= h - 1 ||
        region.width == 0 || region.height == 0) {
        return false;
    }
    // Negative extents are rejected too: a right edge left of the origin
    // would give a negative crop size.
    if (region.width < 0 || region.height < 0) return false;
    const auto x = static_cast<std::uint32_t>(region.x);
    const auto y = static_cast<std::uint32_t>(region.y);
    std::uint64_t right = static_cast<std::uint64_t>(x) + static_cast<std::uint32_t>(region.width);
    std::uint64_t bottom = static_cast<std::uint64_t>(y) + static_cast<std::uint32_t>(region.height);
    if (right >= w) right = w - 1;
    if (bottom >= h) bottom = h - 1;

    const auto cropWidth = static_cast<std::uint32_t>(right - x + 1);
    const auto cropHeight = static_cast<std::uint32_t>(bottom - y + 1);
    working_.allocate(cropWidth, cropHeight);
    working_.maxValue = image.maxValue;
    for (std::uint32_t row = 0; row < cropHeight; ++row) {
        const std::uint8_t* src = image.pixels + static_cast<std::size_t>(y + row) * w + x;
        std::uint8_t* dst = working_.pixels + static_cast<std::size_t>(row) * cropWidth;
        for (std::uint32_t col = 0; col < cropWidth; ++col) dst[col] = src[col];
    }
    return true;
}

namespace {

bool claimsPixelsItLacks(const GreyImage& image) {
    return image.pixels == nullptr && static_cast<std::size_t>(image.width) * image.height != 0;
}

}  // namespace

int Reader::decode(const GreyImage& image, ResultList& results, const Region* region) {
    try {
        if (region == nullptr && claimsPixelsItLacks(image)) {
            // The copy is still allocated, so that a size no memory holds is
            // reported as such whether or not pixels came with it.
            working_.allocate(image.width, image.height);
            working_.clear();
            return READER_NO_PIXELS;
        }
        if (region == nullptr) {
            working_.copyFrom(image);
        } else if (claimsPixelsItLacks(image)) {
            return READER_NO_PIXELS;
        } else if (image.width < 2 || image.height < 2 || !crop(image, *region)) {
            return READER_BAD_REGION;
        }
        for (auto& engine : engines_) engine->decode(working_, options_, results);
    } catch (const std::bad_alloc&) {
        return READER_NO_MEMORY;
    }
    if (region != nullptr) {
        for (std::uint32_t i = 0; i < results.count(); ++i) {
            for (Point& corner : results[i].corners) {
                corner.x += region->x;
                corner.y += region->y;
            }
        }
    }
    return READER_OK;
}

}  // namespace vantry
