// Scan control: sweeps parallel scan lines over the image in 36 directions,
// decodes each line, confirms a read on a neighbouring line and gathers results.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/decoder_set.h"
#include "engine/dispatch.h"
#include "engine/first_pass_record.h"
#include "engine/engine.h"
#include "engine/scan_line.h"
#include "engine/types.h"

namespace vantry {

// Where decodeRemainder's lines look: a rectangle of the image, in pixels,
// centred on (x, y) and reaching halfLength along `across` and halfHeight
// square to it, and the directions that read what lies there, those whose
// lines run within `spread` degrees of `across` (degrees, as the sweep's
// directions).
struct LineTarget {
    double x = 0.0;
    double y = 0.0;
    double halfLength = 0.0;
    double halfHeight = 0.0;
    double across = 0.0;
    double spread = 90.0;
};

class LinearScanner final : public Engine {
public:
    LinearScanner() = default;

    void decode(GreyImage& image, const DecodeOptions& options, ResultList& results) override;
    // With tryHarder set, the sweep's directions its quick look left out
    // (all but the rows and columns), for when the engines after it found
    // too little: every line of them, or with targets only the lines that
    // cross one of the targets.
    void decodeRemainder(GreyImage& image, const DecodeOptions& options, ResultList& results,
                         const std::vector<LineTarget>* targets = nullptr);

    // The directions of a sweep: every 5 degrees from 0 to 175.
    static constexpr std::size_t kDirections = 36;

private:
    bool begin(GreyImage& image, const DecodeOptions& options, ResultList& results);
    void finish();
    void sweep();
    // Directions 0 and 90; false when the scan has found enough.
    bool rowsAndColumns();
    // Returns false when the scan has found enough.
    bool scanDirection(float angle);
    // known: the line's greys from the first pass, or none.
    bool processLine(std::int32_t k, const FirstPassRecord::Replay& known, BarcodeResult& result, bool& more);
    // Whether line k of the direction being scanned crosses a target.
    bool crossesTarget(std::int32_t k) const;
    bool enough() const;
    // A stacked symbol already found, read again from another of its rows.
    bool foundBefore(const BarcodeResult& result) const;
    bool holdsBack(const BarcodeResult& result) const;
    void holdBack(const BarcodeResult& result);
    void releaseHeldBack(const DecodeOptions& options, ResultList& results) const;

    std::int32_t lineSpacing_ = 5;
    std::int16_t edgeThreshold_ = 10;
    bool firstPass_ = true;
    // The first pass records its lines for a second pass to come, which
    // replays them.
    bool recording_ = true;
    bool replaying_ = false;
    bool quickLook_ = false;
    // The rectangles lines must cross (decodeRemainder), null for every
    // line, and the farthest distance from the image centre any of them
    // reaches.
    const std::vector<LineTarget>* targets_ = nullptr;
    // The targets the current direction reads, each with how far from its
    // centre a line of that direction may pass and still cross it.
    struct FacingTarget {
        const LineTarget* target;
        double reach;
    };
    std::vector<FacingTarget> facing_;
    double targetReach_ = 0.0;
    // With add-ons wanted, the EAN/UPC symbols a quick look read without an
    // add-on: the thorough engine, whose lines reach past a symbol's end and
    // vote on what lies there, may read them with theirs. They are given
    // after it, those it did not read.
    ResultList heldBack_;
    FirstPassRecord firstPassRecord_;
    // The directions' walks. When the image is small enough that all of
    // their paths fit kMostPatternBytes, each direction keeps its own, made
    // by the first pass and walked again by the second; otherwise the first
    // serves every direction and is made anew each time.
    std::array<DirectionWalk, kDirections> walks_;
    std::array<bool, kDirections> prepared_{};
    bool keepWalks_ = false;
    DirectionWalk* walk_ = &walks_[0];  // the direction being scanned
    LineSamples lineSamples_;
    SampleList samples_;  // scratch of the outline's probes
    DecoderSet decoders_;
    Dispatcher dispatcher_{decoders_};
    float angle_ = 0.0f;
    LinePlacement placement_;

    // Scratch kept between lines so per-line work does not allocate.
    ElementList lineElements_;
    ElementList confirmElements_;
    ElementList probeElements_;
    PodList<double> widthScratch_;  // the end-bar check's element widths
    EdgeTrace lineTrace_;  // the first pass's line cut, traced for the second pass's threshold
    BarcodeResult lineResult_;
    BarcodeResult confirmResult_;
};

}  // namespace vantry
