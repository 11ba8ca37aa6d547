// The one entry point of the engine: options in, grey image in, results out.
#pragma once

#include <cstdint>
#include <memory>

#include "engine.h"
#include "types.h"

namespace vantry {

constexpr int READER_OK = 0;
constexpr int READER_BAD_REGION = 2;
// Not enough memory for the working copy or the scan; results hold what was
// appended before the allocation failed.
constexpr int READER_NO_MEMORY = 3;
// The image claims a width and height but has no pixels to read.
constexpr int READER_NO_PIXELS = 4;

// The area to decode, in pixels of the caller's image. Bounds are inclusive:
// an unclamped region is width + 1 columns by height + 1 rows.
struct Region {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

class LinearScanner;

class Reader {
public:
    Reader();
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    int setOptions(const DecodeOptions& options);
    const DecodeOptions& currentOptions() const { return options_; }
    // The pixels the engines scanned last (after cropping and painting out).
    const GreyImage& workingImage() const { return working_; }

    // Scans a private copy of image (or of the region of it) and appends every
    // barcode found to results, with corners in the caller's coordinates.
    int decode(const GreyImage& image, ResultList& results, const Region* region = nullptr);

private:
    bool crop(const GreyImage& image, const Region& region);

    DecodeOptions options_;
    GreyImage working_;
    std::unique_ptr<Engine> engines_[3];
};

}  // namespace vantry
