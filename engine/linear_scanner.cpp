#include "engine/linear_scanner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/line_crossing.h"
#include "engine/outline.h"

namespace vantry {
namespace {

constexpr std::int32_t kLineSpacing = 5;
constexpr std::int16_t kFirstPassThreshold = 10;
constexpr std::int16_t kSecondPassThreshold = 20;
// Images smaller than this in either direction are not scanned.
constexpr std::uint32_t kMinImageSide = 60;
// A read counts only when the parallel line this far away reads the same.
constexpr std::int32_t kConfirmOffset = 7;
// Lines with fewer samples cannot hold a symbol worth reading.
constexpr std::uint32_t kMinLineSamples = 39;
constexpr std::int32_t kAngleStep = 5;
// When the thorough engine reads after the sweep, the sweep is a quick first
// look along the rows and columns, at both edge thresholds: most labels are
// photographed square to the picture, and glare and crumpled film split
// bars at the lower threshold. A symbol it misses is what the thorough
// engine's located regions and sub-pixel lines are for; the slanted
// directions are walked after it, and only across the regions the locator
// found (decodeRemainder): on a picture without a symbol, lines over all
// of it in every direction would cost as much as the thorough engine itself.
constexpr std::int32_t kRightAngle = 90;
constexpr std::int32_t kStraightAngle = 180;

// Position of the edge that ends element e: the start of element e + 1 when
// there is one.
Point endEdge(const ElementList& elements, std::int32_t e) {
    const auto next = static_cast<std::uint32_t>(e + 1);
    const Element& edge = next < elements.count() ? elements[next] : elements[static_cast<std::uint32_t>(e)];
    return Point{edge.x, edge.y};
}

Point startEdge(const ElementList& elements, std::int32_t s) {
    const Element& edge = elements[static_cast<std::uint32_t>(s)];
    return Point{edge.x, edge.y};
}

// About how many greys the lines of one sweep read: each direction's lines,
// kLineSpacing apart, cover the image, and a slanted line reads up to one and
// a half samples per pixel of its length.
std::size_t expectedSweepSamples(const GreyImage& image) {
    constexpr std::size_t kDirections = kStraightAngle / kAngleStep;
    constexpr std::size_t kSamplesPerPixelLengthTimesTwo = 3;
    const std::size_t area = std::size_t{image.width} * image.height;
    return kDirections * area / kLineSpacing * kSamplesPerPixelLengthTimesTwo / 2;
}

static_assert(LinearScanner::kDirections == kStraightAngle / kAngleStep);

constexpr double kDegreesToRadians = 3.14159265358979 / kStraightAngle;

// The most memory the directions' paths may take to be kept for the second pass.
constexpr std::size_t kMostPatternBytes = std::size_t{16} << 20;

// About how much memory the paths of all directions take (see LinePattern):
// per step a position and a pixel offset, per column of a path a main index
// and a row; a path slanting right has about width + height steps, one
// slanting left also every column where a line through the image's middle
// row still lies in it, height / |tan| of them.
std::size_t sweepPathsBytes(const GreyImage& image) {
    constexpr double kBytesPerStep = 24.0;
    const auto width = static_cast<double>(image.width);
    const auto height = static_cast<double>(image.height);
    double steps = 0.0;
    for (std::int32_t a = 0; a < kStraightAngle; a += kAngleStep) {
        steps += width + height;
        if (a > kRightAngle) steps += height / std::fabs(std::tan(a * kDegreesToRadians));
    }
    const double bytes = steps * kBytesPerStep;
    return bytes < static_cast<double>(SIZE_MAX / 2) ? static_cast<std::size_t>(bytes) : SIZE_MAX / 2;
}

bool sameRead(const BarcodeResult& a, const BarcodeResult& b) {
    return a.symbology == b.symbology && a.data.equals(b.data) && a.forward == b.forward;
}

constexpr std::uint32_t kEanUpc = SYM_EAN13 | SYM_EAN8 | SYM_UPCA | SYM_UPCE;

bool hasAddOn(const BarcodeResult& result) {
    const std::uint8_t* end = result.data.bytes() + result.data.length();
    return std::find(result.data.bytes(), end, kAddOnSeparator) != end;
}

// Whether `read` is the symbol `alone`, read with or without an add-on.
bool sameSymbol(const BarcodeResult& alone, const BarcodeResult& read) {
    const std::uint32_t n = alone.data.length();
    return read.symbology == alone.symbology && read.data.length() >= n &&
           std::equal(alone.data.bytes(), alone.data.bytes() + n, read.data.bytes()) &&
           (read.data.length() == n || read.data[n] == kAddOnSeparator);
}

}  // namespace

bool LinearScanner::enough() const {
    return results_->count() >= options_->barcodesToFind;
}

bool LinearScanner::begin(GreyImage& image, const DecodeOptions& options, ResultList& results) {
    // Any of the nine symbology bits starts a scan, Code 11 alone included.
    if ((options.symbologyMask & SYM_EVERY) == 0) return false;
    if (image.width < kMinImageSide || image.height < kMinImageSide) return false;

    image_ = &image;
    options_ = &options;
    results_ = &results;
    if (results.capacity() == 0) results.resetCapacity(1);
    dispatcher_.setOptions(options);
    lineSpacing_ = kLineSpacing;
    lineSamples_.reserve(image.width + image.height);
    keepWalks_ = sweepPathsBytes(image) <= kMostPatternBytes;
    prepared_.fill(false);
    return true;
}

void LinearScanner::finish() {
    image_ = nullptr;
    options_ = nullptr;
    results_ = nullptr;
}

void LinearScanner::decode(GreyImage& image, const DecodeOptions& options, ResultList& results) {
    heldBack_.clear();
    if (!begin(image, options, results)) return;
    const bool quickLook = options.tryHarder != 0;
    quickLook_ = quickLook;
    edgeThreshold_ = kFirstPassThreshold;
    firstPass_ = true;
    recording_ = !quickLook;
    replaying_ = false;
    if (recording_) firstPassRecord_.startRecording(expectedSweepSamples(image));
    if (quickLook) {
        rowsAndColumns();
    } else {
        sweep();
    }
    if (!enough()) {
        edgeThreshold_ = kSecondPassThreshold;
        firstPass_ = false;
        recording_ = false;
        if (quickLook) {
            rowsAndColumns();
        } else {
            replaying_ = true;
            firstPassRecord_.startReplay();
            sweep();
        }
    }
    finish();
}

// After a quick look and the thorough engine, when too little was found: the
// directions the quick look passed by (5, 175, 10, 170, ... 85, 95) at the
// lower threshold, where a short symbol crossed at a slant reads only.
void LinearScanner::decodeRemainder(GreyImage& image, const DecodeOptions& options, ResultList& results,
                                    const std::vector<LineTarget>* targets) {
    releaseHeldBack(options, results);
    heldBack_.clear();
    quickLook_ = false;
    if (options.tryHarder == 0 || results.count() >= options.barcodesToFind) return;
    if (targets != nullptr && targets->empty()) return;
    if (!begin(image, options, results)) return;
    edgeThreshold_ = kFirstPassThreshold;
    firstPass_ = true;
    recording_ = false;
    replaying_ = false;
    targets_ = targets;
    targetReach_ = 0.0;
    if (targets != nullptr) {
        const double centreX = image.width / 2;
        const double centreY = image.height / 2;
        for (const LineTarget& target : *targets) {
            targetReach_ = std::max(targetReach_, std::hypot(target.x - centreX, target.y - centreY) +
                                                      std::hypot(target.halfLength, target.halfHeight));
        }
    }
    for (std::int32_t a = kAngleStep; a < kRightAngle; a += kAngleStep) {
        if (!scanDirection(static_cast<float>(a)) || !scanDirection(static_cast<float>(kStraightAngle - a))) break;
    }
    targets_ = nullptr;
    finish();
}

bool LinearScanner::crossesTarget(std::int32_t k) const {
    for (const FacingTarget& facing : facing_) {
        if (std::fabs(walk_->distanceTo(k, lineSpacing_, 0, facing.target->x, facing.target->y)) <= facing.reach) {
            return true;
        }
    }
    return false;
}

bool LinearScanner::rowsAndColumns() {
    return scanDirection(0.0f) && scanDirection(static_cast<float>(kRightAngle));
}

// Directions 0 and 90 first, then pairs mirrored about the vertical:
// 5, 175, 10, 170, ... 85, 95.
void LinearScanner::sweep() {
    if (!rowsAndColumns()) return;
    for (std::int32_t a = kAngleStep; a < kRightAngle; a += kAngleStep) {
        if (!scanDirection(static_cast<float>(a))) return;
        if (!scanDirection(static_cast<float>(kStraightAngle - a))) return;
    }
}

// Lines 0, 1, -1, 2, -2, ... from the centre outwards until they leave the image.
bool LinearScanner::scanDirection(float angle) {
    angle_ = angle;
    if (targets_ != nullptr) {
        facing_.clear();
        for (const LineTarget& target : *targets_) {
            // Directions are taken modulo a half turn.
            const double apart = std::fabs(std::remainder(static_cast<double>(angle) - target.across, kStraightAngle));
            if (apart > target.spread) continue;
            // A line at `apart` degrees to the target's length crosses the
            // rectangle when it passes its centre within the rectangle's
            // half extent square to the line.
            const double turn = apart * kDegreesToRadians;
            facing_.push_back({&target, target.halfLength * std::sin(turn) + target.halfHeight * std::cos(turn)});
        }
        if (facing_.empty()) return true;
    }
    const auto direction = static_cast<std::size_t>(angle) / kAngleStep;
    walk_ = keepWalks_ ? &walks_[direction] : &walks_[0];
    if (!keepWalks_ || !prepared_[direction]) {
        walk_->prepare(*image_, angle);
        prepared_[direction] = keepWalks_;
    }
    bool more = true;
    for (std::int32_t k = 0; more; k = k > 0 ? -k : -k + 1) {
        if (targets_ != nullptr && !crossesTarget(k)) {
            // Lines go out from the centre on both sides in turn: past the
            // farthest target on this side, they are past it on the other.
            if (k <= 0 && static_cast<double>(-k) * lineSpacing_ > targetReach_) break;
            continue;
        }
        FirstPassRecord::Replay known;
        if (replaying_) {
            // The second pass walks the first pass's lines in the same order
            // over the same pixels, so the record's verdicts and greys apply to them.
            known = firstPassRecord_.next();
            if (known.verdict == FirstPassRecord::Verdict::DirectionEnd) break;
            if (known.verdict == FirstPassRecord::Verdict::SkipFewEdges ||
                known.verdict == FirstPassRecord::Verdict::SkipSame) {
                continue;
            }
        }
        if (processLine(k, known, lineResult_, more)) {
            if (foundBefore(lineResult_)) continue;
            if (holdsBack(lineResult_)) {
                holdBack(lineResult_);
                continue;
            }
            results_->append(lineResult_);
            if (enough()) return false;
        }
    }
    return !enough();
}

bool LinearScanner::foundBefore(const BarcodeResult& result) const {
    if (!readFromAnyRow(result.symbology)) return false;
    for (std::uint32_t i = 0; i < results_->count(); ++i) {
        const BarcodeResult& other = (*results_)[i];
        if (other.symbology == result.symbology && other.data.equals(result.data)) return true;
    }
    return false;
}

bool LinearScanner::holdsBack(const BarcodeResult& result) const {
    return quickLook_ && options_->readAddOns != 0 && (result.symbology & kEanUpc) != 0 && !hasAddOn(result);
}

void LinearScanner::holdBack(const BarcodeResult& result) {
    for (std::uint32_t i = 0; i < heldBack_.count(); ++i) {
        if (sameRead(heldBack_[i], result)) return;
    }
    heldBack_.append(result);
}

// The held-back symbols that no engine read since, with or without an
// add-on, while more are wanted.
void LinearScanner::releaseHeldBack(const DecodeOptions& options, ResultList& results) const {
    const std::uint32_t before = results.count();
    for (std::uint32_t i = 0; i < heldBack_.count(); ++i) {
        if (results.count() >= options.barcodesToFind) break;
        bool read = false;
        for (std::uint32_t j = 0; j < before && !read; ++j) read = sameSymbol(heldBack_[i], results[j]);
        if (!read) results.append(heldBack_[i]);
    }
}

bool LinearScanner::processLine(std::int32_t k, const FirstPassRecord::Replay& known, BarcodeResult& result,
                                bool& more) {
    more = true;
    GreyImage& image = *image_;
    const bool traced =
        known.traced && walk_->placeKnown(k, lineSpacing_, 0, known.count, lineSamples_, placement_);
    if (traced) {
        // Placed: a line of the first pass, long enough.
    } else if (known.greys != nullptr) {
        walk_->walkKnown(k, lineSpacing_, 0, known.greys, known.count, lineSamples_, placement_);
    } else {
        walk_->walk(k, lineSpacing_, 0, lineSamples_, placement_);
    }
    if (lineSamples_.count() < kMinLineSamples) {
        if (recording_) firstPassRecord_.recordDirectionEnd();
        more = false;
        return false;
    }

    std::int32_t s = 0;
    std::int32_t e = 0;
    bool decoded = false;
    if (traced) {
        decoded = dispatcher_.decodeTracedLine(lineSamples_, known.trace, known.traceCount, result, lineElements_,
                                               s, e);
    } else if (recording_) {
        lineTrace_.higher = kSecondPassThreshold;
        decoded = dispatcher_.decodeLine(lineSamples_, edgeThreshold_, result, lineElements_, s, e, &lineTrace_);
        firstPassRecord_.recordLine(lineElements_.count(), decoded, &lineTrace_, lineSamples_.greys(),
                                    lineSamples_.count());
    } else {
        decoded = dispatcher_.decodeLine(lineSamples_, edgeThreshold_, result, lineElements_, s, e);
    }
    if (!decoded) return false;
    const Point p1 = startEdge(lineElements_, s);
    const Point p2 = endEdge(lineElements_, e);

    // Confirm on the parallel line to one side, else the other; a different
    // read on the first side is a rejection, not a reason to try the second.
    std::int32_t s2 = 0;
    std::int32_t e2 = 0;
    bool confirmed = false;
    for (const std::int32_t offset : {kConfirmOffset, -kConfirmOffset}) {
        walk_->walk(k, lineSpacing_, offset, lineSamples_, placement_);
        if (lineSamples_.count() >= kMinLineSamples &&
            dispatcher_.decodeLine(lineSamples_, edgeThreshold_, confirmResult_, confirmElements_, s2, e2)) {
            confirmed = true;
            break;
        }
    }
    if (!confirmed || !sameRead(result, confirmResult_)) return false;
    // A symbology without a mandatory check is taken only from a line that
    // crossed the whole symbol, not one that left it through its bars' ends.
    if (weaklyChecked(result.symbology, *options_) &&
        !endBarsContinue(image, lineElements_, s, e, confirmElements_, s2, e2, widthScratch_)) {
        return false;
    }
    const Point p3 = startEdge(confirmElements_, s2);
    const Point p4 = endEdge(confirmElements_, e2);

    measureSymbol(result, s, e);
    const double slope = barSlope(lineElements_, s, e, confirmElements_, s2, e2);
    if (options_->traceOutline != 0 || options_->barcodesToFind != 1) {
        const bool paint = options_->barcodesToFind > 1;
        OutlineTracer tracer(image, samples_, probeElements_, edgeThreshold_);
        tracer.traceCorners(result, slope, p1, p2, paint);
        if (paint) firstPassRecord_.forget();
    } else {
        result.corners = {p1, p2, p3, p4};
    }
    return true;
}

}  // namespace vantry
