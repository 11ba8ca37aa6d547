// Reading one located region: parallel sub-pixel lines across its bars, from
// its middle outwards, each cut into elements and read; the lines vote, and
// the winning reading's outline is traced along the bars.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/thorough/adaptive_edges.h"
#include "engine/thorough/codabar_widths.h"
#include "engine/thorough/code11_widths.h"
#include "engine/thorough/code128_grid.h"
#include "engine/thorough/code39_widths.h"
#include "engine/thorough/geometry.h"
#include "engine/thorough/interleaved2of5_widths.h"
#include "engine/thorough/line_reader.h"
#include "engine/thorough/module_grid.h"
#include "engine/thorough/profile_sampler.h"
#include "engine/thorough/two_width_grid.h"
#include "engine/thorough/vote_table.h"
#include "engine/types.h"

namespace vantry {

// How a region's lines are sampled and cut.
struct SamplingMode {
    double step;                 // pixels between samples
    std::uint32_t halfThickness; // points averaged on each side of the line, 1 px apart
    bool inverted;               // light bars on a dark ground
    bool smoothed;               // profile smoothed with weights 1, 2, 1
    bool midLevel;               // edges placed at the half level between neighbouring extremes
};

class RegionReader {
public:
    void setOptions(const DecodeOptions& options);

    // Reads one symbol in region; fills result with its reading, bar count
    // and corners.
    bool read(const GreyImage& image, const ScanRegion& region, BarcodeResult& result, std::uint32_t extraVotes = 0);

    // Every reading the last region's lines gave, winner or not.
    const VoteTable& votes() const { return votes_; }

private:
    bool readLines(const ScanRegion& region, const SamplingMode& mode, std::uint32_t maxLines);
    bool readLine(const ScanRegion& region, const SamplingMode& mode, std::uint32_t k, double v, LineHit& hit,
                  std::uint32_t& barCount);
    bool sampleFresh(const ScanRegion& region, const SamplingMode& mode, double v, double halfLength, double& low,
                     bool& openStart, bool& openEnd);
    bool readOnGrid(std::uint32_t k, bool openStart, bool openEnd, std::int32_t& first, std::int32_t& last);
    bool readCorrected(bool openStart, bool openEnd, std::int32_t& first, std::int32_t& last);
    bool sampleAcross(const ScanRegion& region, const SamplingMode& mode, std::uint32_t k, double v,
                      double halfLength, double& low, bool& openStart, bool& openEnd);
    double extendSide(const ScanRegion& region, const Reading& reading, double from, double direction);
    void outline(const ScanRegion& region, const Reading& reading, BarcodeResult& result);

    const GreyImage* image_ = nullptr;
    const DecodeOptions* options_ = nullptr;
    std::uint32_t extraVotes_ = 0;
    LineReader lineReader_;
    AdaptiveEdges edges_;
    VoteTable votes_;
    std::vector<float> profile_;
    // The profiles of the region's lines as the first sampling mode took
    // them, by line index: the modes that sample alike and differ only in
    // how they cut the profile read them from here.
    struct SampledLine {
        bool taken = false;
        bool inside = false;  // the line meets the image
        double low = 0.0;
        bool openStart = false;
        bool openEnd = false;
        std::vector<float> profile;
    };
    std::vector<SampledLine> sampled_;
    std::vector<float> smoothed_;
    std::vector<double> starts_;
    ElementList elements_;
    ElementList corrected_;
    std::vector<std::uint32_t> widths_;
    BarcodeResult lineResult_;
    ModuleGrid grid_;
    Code128Grid code128Grid_;
    bool code128GridRead_ = false;  // on some line of the region
    bool heavyBlurRead_ = false;    // the grid under heavy blur, on some line of the region
    TwoWidthGrid code39Grid_{kCode39Widths};
    bool code39GridRead_ = false;  // on some line of the region
    TwoWidthGrid codabarGrid_{kCodabarWidths};
    std::uint32_t codabarGridReads_ = 0;  // lines of the region it has read
    TwoWidthGrid code11Grid_{kCode11Widths};
    std::uint32_t code11GridReads_ = 0;  // lines of the region it has read
    TwoWidthGrid i2of5Grid_{kI2of5Widths};
    std::uint32_t i2of5GridReads_ = 0;  // lines of the region it has read
    GridReading gridReading_;
    // The fitted positions of the first bar start and last bar end across
    // the bars as linear functions of the offset along them.
    double firstAt0_ = 0.0;
    double firstSlope_ = 0.0;
    double lastAt0_ = 0.0;
    double lastSlope_ = 0.0;
};

}  // namespace vantry
