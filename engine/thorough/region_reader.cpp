#include "engine/thorough/region_reader.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/outward_walk.h"

namespace vantry {
namespace {

// Fine first (thin modules, sub-pixel edges), then edges at the half level
// for modules of a pixel or two, then inverted, then coarse samples averaged
// over a thicker line for noisy symbols.
constexpr std::array<SamplingMode, 4> kModes = {{
    {0.5, 1, false, false, false},
    {0.5, 1, false, false, true},
    {0.5, 1, true, false, false},
    {1.0, 3, false, true, false},
}};
static_assert(kModes.size() == 4);

// Modes that take the same samples: their profiles are the same.
constexpr bool sampleAlike(const SamplingMode& a, const SamplingMode& b) {
    return a.step == b.step && a.halfThickness == b.halfThickness && a.smoothed == b.smoothed;
}
static_assert(sampleAlike(kModes[0], kModes[1]) && sampleAlike(kModes[0], kModes[2]));

// Lines are at least this far apart along the bars, and at most this many
// are read per region and mode.
constexpr double kMinLineSpacing = 1.5;
constexpr std::uint32_t kMaxLinesPerRegion = 48;
// No reading is accepted before this many lines of a mode have been read,
// so that lines reading the same bars differently get their say.
constexpr std::uint32_t kLinesBeforeAccepting = 24;
// A mode whose first lines read nothing at all is given up, unless they
// kept rows of a stacked symbol: its other rows lie further along the bars
// than the first lines reach.
constexpr std::uint32_t kLinesBeforeGivingUp = 8;
// The Code 128 grid, dearer than the EAN/UPC one (the module width and
// character count are searched at every end bar), is given up sooner: on a
// region whose middle lines, this many, it has read nothing on. A symbol
// blurred evenly reads on its middle lines if on any.
constexpr std::uint32_t kCode128GridLines = kLinesBeforeGivingUp / 2;
// The Code 39 grid, dearer still (the ratio too is searched), on the
// middle two lines; the Interleaved 2 of 5 grid likewise.
constexpr std::uint32_t kCode39GridLines = kLinesBeforeGivingUp / 4;
constexpr std::uint32_t kI2of5GridLines = kCode39GridLines;
// The Codabar grid, dearer still (each end is fitted at four letters, each
// count read at each number of wide elements the span allows), on the
// middle line alone.
constexpr std::uint32_t kCodabarGridLines = kCode39GridLines / 2;
static_assert(kCodabarGridLines == 1);
// Once it has read there, it reads the symbol at its count, ratio and blur
// on further lines, as Interleaved 2 of 5's, until it has as many votes.
constexpr std::uint32_t kCodabarGridReads = kLinesBeforeGivingUp;
// The Code 11 grid, as dear as Codabar's (each count read at each number of
// wide elements), likewise: the middle line, then the symbol read there.
constexpr std::uint32_t kCode11GridLines = kCodabarGridLines;
constexpr std::uint32_t kCode11GridReads = kCodabarGridReads;
// Once it has read there, it reads the symbol on further lines until it
// has this many votes for it: enough to outweigh a few lines whose edges
// read the bars otherwise.
constexpr std::uint32_t kI2of5GridReads = kLinesBeforeGivingUp;
// Lines run past the region's ends by this fraction of its length (and at
// least this many pixels) to take in quiet zones and symbol ends the tiles
// missed.
constexpr double kMarginFraction = 0.35;
constexpr double kMinMargin = 24.0;
// Probe lines that trace the bars' ends step this far along them.
constexpr double kProbeStep = 2.0;
// A probe matches when it sees the symbol's element count give or take this
// fraction (and two elements): blur and a slightly wrong direction lose or
// add a few narrow elements near the bars' ends.
constexpr std::uint32_t kProbeToleranceDivisor = 5;
constexpr double kMinSlopeSpan = 6.0;
constexpr double kMaxExtensionFactor = 3.0;
// Photographs and prints change every bar's width by about the same amount:
// over-exposure and blooming thin the bars, ink spread widens them. A line
// that does not read is read again with its bars widened or narrowed by
// these fractions of its narrow element width (its spaces change the other way).
constexpr std::array<double, 4> kBarCorrections = {0.3, -0.3, 0.6, -0.6};
// The narrow element width is taken at this rank among the line's widths.
constexpr double kNarrowRank = 0.2;
// A line that cannot be cut into elements is read on a grid of modules for
// these symbologies.
constexpr std::uint32_t kGridSymbologies = SYM_EAN13 | SYM_EAN8 | SYM_UPCA | SYM_UPCE;
// Where the grid reads nothing, kHeavyBlurSymbologies are read again as heavy blur shows
// them. That reading is dear, and on print and texture finds nothing: it is
// tried on a region's middle lines, this many, and on the rest only once it
// has read on one. A symbol blurred evenly reads there if anywhere.
constexpr std::uint32_t kHeavyBlurLines = 2;
// EAN-8, whose shorter spans lie between many more pairs of end bars on
// print and texture, on the middle line alone.
constexpr std::uint32_t kEan8HeavyBlurLines = 1;
static_assert(kEan8HeavyBlurLines <= kHeavyBlurLines);

// The symbologies of mask read under heavy blur on line k of a region, or
// on any line once that reading has read on one.
constexpr std::uint32_t heavyBlurMask(std::uint32_t mask, std::uint32_t k, bool readOnRegion) {
    if (readOnRegion) return mask & kHeavyBlurSymbologies;
    if (k >= kHeavyBlurLines) return 0;
    return mask & kHeavyBlurSymbologies & (k < kEan8HeavyBlurLines ? ~0u : ~SYM_EAN8);
}

// The modes whose elements are also read with bars widened and narrowed.
constexpr bool correctsBars(const SamplingMode& mode) { return !mode.inverted && !mode.smoothed; }
static_assert(correctsBars(kModes[0]) && correctsBars(kModes[1]) && !correctsBars(kModes[2]) &&
              !correctsBars(kModes[3]));

double lineSpacing(const ScanRegion& region) {
    return std::max(kMinLineSpacing, 2.0 * region.halfHeight / kMaxLinesPerRegion);
}

// Offsets 0, s, -s, 2s, -2s, ... of line k.
double lineOffset(std::uint32_t k, double spacing) {
    const double step = static_cast<double>((k + 1) / 2) * spacing;
    return k % 2 == 1 ? step : -step;
}

// The width at kNarrowRank among the elements between the line's ends.
std::uint32_t narrowWidth(const ElementList& elements, std::vector<std::uint32_t>& scratch) {
    scratch.clear();
    for (std::uint32_t i = 1; i + 1 < elements.count(); ++i) scratch.push_back(elements[i].width);
    if (scratch.empty()) return 0;
    const auto rank = static_cast<std::size_t>(kNarrowRank * static_cast<double>(scratch.size()));
    std::nth_element(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(rank), scratch.end());
    return scratch[rank];
}

// Copies elements with every bar widened by delta units and every space
// between two bars narrowed by as much; the line's end elements keep theirs.
void correctBars(const ElementList& elements, double delta, ElementList& corrected) {
    corrected.assignFrom(elements.items(), elements.count());
    const std::uint32_t n = elements.count();
    for (std::uint32_t i = 1; i + 1 < n; ++i) {
        const double change = i % 2 == 1 ? delta : -delta;
        const double width = static_cast<double>(elements[i].width) + change;
        corrected[i].width = roundWidth(std::max(width, 1.0));
    }
}

void smooth(const std::vector<float>& in, std::vector<float>& out) {
    out = in;
    for (std::size_t i = 1; i + 1 < in.size(); ++i) out[i] = 0.25f * (in[i - 1] + 2.0f * in[i] + in[i + 1]);
}

// Least-squares line through (v, t) pairs. Hits close together say little
// about the slope, so below kMinSlopeSpan apart the line is taken as flat.
void fitLine(const std::vector<LineHit>& hits, bool first, double& at0, double& slope) {
    double sv = 0.0, st = 0.0, svv = 0.0, svt = 0.0;
    for (const LineHit& h : hits) {
        const double t = first ? h.tFirst : h.tLast;
        sv += h.v;
        st += t;
        svv += h.v * h.v;
        svt += h.v * t;
    }
    const auto n = static_cast<double>(hits.size());
    const double denominator = n * svv - sv * sv;
    double low = hits.front().v;
    double high = low;
    for (const LineHit& h : hits) {
        low = std::min(low, h.v);
        high = std::max(high, h.v);
    }
    slope = std::fabs(denominator) > 1e-9 && high - low >= kMinSlopeSpan ? (n * svt - sv * st) / denominator : 0.0;
    at0 = (st - slope * sv) / n;
}

Point toPoint(Vec2 p, const GreyImage& image) {
    const std::int32_t maxX = static_cast<std::int32_t>(image.width) - 1;
    const std::int32_t maxY = static_cast<std::int32_t>(image.height) - 1;
    return Point{std::clamp(roundCoord(p.x), 0, std::max(maxX, 0)), std::clamp(roundCoord(p.y), 0, std::max(maxY, 0))};
}

}  // namespace

void RegionReader::setOptions(const DecodeOptions& options) {
    options_ = &options;
    lineReader_.setOptions(options);
}

// Samples line k, at offset v across the region, into profile_; low
// receives the parameter of its first sample. A line sampled alike before
// in this region is copied from then.
bool RegionReader::sampleAcross(const ScanRegion& region, const SamplingMode& mode, std::uint32_t k, double v,
                                double halfLength, double& low, bool& openStart, bool& openEnd) {
    const bool shared = sampleAlike(mode, kModes[0]);
    if (shared && k < sampled_.size() && sampled_[k].taken) {
        const SampledLine& line = sampled_[k];
        low = line.low;
        openStart = line.openStart;
        openEnd = line.openEnd;
        profile_.assign(line.profile.begin(), line.profile.end());
        return line.inside;
    }
    const bool inside = sampleFresh(region, mode, v, halfLength, low, openStart, openEnd);
    if (shared) {
        if (sampled_.size() <= k) sampled_.resize(k + 1);
        SampledLine& line = sampled_[k];
        line.taken = true;
        line.inside = inside;
        line.low = low;
        line.openStart = openStart;
        line.openEnd = openEnd;
        if (inside) line.profile.assign(profile_.begin(), profile_.end());
    }
    return inside;
}

bool RegionReader::sampleFresh(const ScanRegion& region, const SamplingMode& mode, double v, double halfLength,
                               double& low, bool& openStart, bool& openEnd) {
    const Vec2 centre = region.at(0.0, v);
    double high = 0.0;
    if (!clipToImage(*image_, centre, region.across, halfLength, low, high)) return false;
    openStart = low > -halfLength;
    openEnd = high < halfLength;
    ProfileLine line;
    line.start = centre + region.across * low;
    line.step = region.across * mode.step;
    line.spread = region.along();
    line.halfThickness = mode.halfThickness;
    line.count = static_cast<std::uint32_t>((high - low) / mode.step) + 1;
    sampleProfile(*image_, line, profile_);
    if (mode.smoothed) {
        smooth(profile_, smoothed_);
        profile_.swap(smoothed_);
    }
    return true;
}

bool RegionReader::readLine(const ScanRegion& region, const SamplingMode& mode, std::uint32_t k, double v,
                            LineHit& hit, std::uint32_t& barCount) {
    const double halfLength = region.halfLength + std::max(kMinMargin, kMarginFraction * region.halfLength);
    double low = 0.0;
    bool openStart = false;
    bool openEnd = false;
    if (!sampleAcross(region, mode, k, v, halfLength, low, openStart, openEnd)) return false;
    if (!edges_.extract(profile_, mode.inverted, elements_, starts_, mode.midLevel)) return false;
    // Light bars on a dark ground are rarely printed, and a picture cut
    // tight around dark bars shows slivers of their light margin at its
    // border, which read inverted as a symbol's end bars, the border then
    // standing for the quiet zone. Read inverted, the border counts for
    // no quiet zone.
    if (mode.inverted) openStart = openEnd = false;
    std::int32_t first = 0;
    std::int32_t last = 0;
    hit.v = v;
    // Print gain and blooming widen or thin the bars alike in every cut of
    // a profile: the two cuts of the fine profile, at the slope's peaks and
    // at the half level, are read again with the bars widened and narrowed.
    // The inverted and coarse modes are not: their symbols (light bars on a
    // dark ground, heavy noise) are rare, and on print and texture each
    // correction costs a line's reading again for nothing.
    if (lineReader_.read(elements_, openStart, openEnd, lineResult_, first, last) ||
        (correctsBars(mode) && readCorrected(openStart, openEnd, first, last))) {
        hit.misfit = lineReader_.misfit();
        hit.tFirst = low + starts_[static_cast<std::size_t>(first)] * mode.step;
        hit.tLast = low + starts_[static_cast<std::size_t>(last) + 1] * mode.step;
        barCount = static_cast<std::uint32_t>((last - first) / 2 + 1);
        return true;
    }
    // Edges at the half level cut the same profile as the fine mode's,
    // which the grids have read already. Light bars on a dark ground are not
    // tried on the grids: on print and textures that would cost as much
    // again, for symbols (inverted and blurred together) seldom printed.
    if (mode.midLevel || mode.inverted || !readOnGrid(k, openStart, openEnd, first, last)) return false;
    hit.misfit = gridReading_.misfit;
    hit.tFirst = low + gridReading_.start * mode.step;
    hit.tLast = low + gridReading_.end * mode.step;
    barCount = static_cast<std::uint32_t>((last - first) / 2 + 1);
    return true;
}

// Reads profile_ (line k of the region), whose edges did not read, on a
// grid of modules: EAN/UPC, EAN-13/UPC-A under heavy blur, Code 128, then
// Code 39, Interleaved 2 of 5, Codabar and Code 11. The grid's drawing of
// the symbol is read as any line.
bool RegionReader::readOnGrid(std::uint32_t k, bool openStart, bool openEnd, std::int32_t& first,
                              std::int32_t& last) {
    const std::uint32_t mask = options_->symbologyMask;
    const GridReadOptions gridOptions{.mask = mask, .openStart = openStart, .openEnd = openEnd};
    if ((mask & kGridSymbologies) != 0 && grid_.read(profile_, starts_, gridOptions, gridReading_) &&
        lineReader_.read(gridReading_.elements, false, false, lineResult_, first, last)) {
        return true;
    }
    const std::uint32_t heavyMask = heavyBlurMask(mask, k, heavyBlurRead_);
    if (heavyMask != 0 &&
        grid_.readHeavyBlur(profile_, starts_, {.mask = heavyMask, .openStart = openStart, .openEnd = openEnd},
                            gridReading_) &&
        lineReader_.read(gridReading_.elements, false, false, lineResult_, first, last)) {
        heavyBlurRead_ = true;
        return true;
    }
    if ((mask & SYM_CODE128) != 0 && (k < kCode128GridLines || code128GridRead_) &&
        code128Grid_.read(profile_, starts_, false, openStart, openEnd, gridReading_) &&
        lineReader_.read(gridReading_.elements, false, false, lineResult_, first, last)) {
        code128GridRead_ = true;
        return true;
    }
    if ((mask & SYM_CODE39) != 0 && (k < kCode39GridLines || code39GridRead_) &&
        code39Grid_.read(profile_, starts_, openStart, openEnd, gridReading_) &&
        lineReader_.read(gridReading_.elements, false, false, lineResult_, first, last) &&
        lineResult_.symbology == SYM_CODE39) {
        code39GridRead_ = true;
        return true;
    }
    const bool i2of5Wanted = i2of5GridReads_ == 0 ? k < kI2of5GridLines : i2of5GridReads_ < kI2of5GridReads;
    if ((mask & SYM_I2OF5) != 0 && i2of5Wanted &&
        i2of5Grid_.read(profile_, starts_, openStart, openEnd, gridReading_) &&
        lineReader_.read(gridReading_.elements, false, false, lineResult_, first, last) &&
        lineResult_.symbology == SYM_I2OF5) {
        ++i2of5GridReads_;
        i2of5Grid_.keepDrawn();
        return true;
    }
    const bool codabarWanted =
        codabarGridReads_ == 0 ? k < kCodabarGridLines : codabarGridReads_ < kCodabarGridReads;
    if ((mask & SYM_CODABAR) != 0 && codabarWanted &&
        codabarGrid_.read(profile_, starts_, openStart, openEnd, gridReading_) &&
        lineReader_.read(gridReading_.elements, false, false, lineResult_, first, last) &&
        lineResult_.symbology == SYM_CODABAR) {
        ++codabarGridReads_;
        codabarGrid_.keepDrawn();
        return true;
    }
    const bool code11Wanted = code11GridReads_ == 0 ? k < kCode11GridLines : code11GridReads_ < kCode11GridReads;
    if ((mask & SYM_CODE11) != 0 && code11Wanted &&
        code11Grid_.read(profile_, starts_, openStart, openEnd, gridReading_) &&
        lineReader_.read(gridReading_.elements, false, false, lineResult_, first, last) &&
        lineResult_.symbology == SYM_CODE11) {
        ++code11GridReads_;
        code11Grid_.keepDrawn();
        return true;
    }
    return false;
}

// A UPC-E is never taken from widened or narrowed bars. Its check digit is
// carried by the digits' parities alone, and number system 1, whose
// parities are those of number system 0 turned over, is not read: its
// bars shifted all alike read as another number of system 0 about once in
// ten, and the lines of a sharp print all agree on it.
bool RegionReader::readCorrected(bool openStart, bool openEnd, std::int32_t& first, std::int32_t& last) {
    const std::uint32_t narrow = narrowWidth(elements_, widths_);
    for (const double fraction : kBarCorrections) {
        correctBars(elements_, fraction * narrow, corrected_);
        if (lineReader_.read(corrected_, openStart, openEnd, lineResult_, first, last) &&
            lineResult_.symbology != SYM_UPCE) {
            return true;
        }
    }
    return false;
}

bool RegionReader::readLines(const ScanRegion& region, const SamplingMode& mode, std::uint32_t maxLines) {
    const double spacing = lineSpacing(region);
    const std::uint32_t rowsKeptBefore = lineReader_.rowsKept();
    bool readAny = false;
    for (std::uint32_t k = 0; k < maxLines; ++k) {
        const double v = lineOffset(k, spacing);
        if (k > 0 && std::fabs(v) > region.halfHeight) break;
        LineHit hit;
        std::uint32_t barCount = 0;
        if (readLine(region, mode, k, v, hit, barCount)) {
            readAny = true;
            votes_.add(lineResult_, barCount, hit);
        }
        if (readAny && k + 1 >= kLinesBeforeAccepting && votes_.winner(*options_, extraVotes_) != nullptr) return true;
        if (!readAny && k + 1 >= kLinesBeforeGivingUp && lineReader_.rowsKept() == rowsKeptBefore) return false;
    }
    return votes_.winner(*options_, extraVotes_) != nullptr;
}

// Walks probe lines beyond the outermost reading line while they still see
// about as many elements as the symbol has; returns the last offset that
// did, plus half a step, since the bars end somewhere before the next probe.
double RegionReader::extendSide(const ScanRegion& region, const Reading& reading, double from, double direction) {
    const SamplingMode& mode = kModes[0];
    const double length = lastAt0_ - firstAt0_;
    const double pad = std::max(2.0, 0.04 * std::fabs(length));
    const std::uint32_t expected = 2 * reading.barCount + 1;
    const std::uint32_t tolerance = expected / kProbeToleranceDivisor + 2;
    const double limit = kMaxExtensionFactor * std::fabs(length);
    double reached = from;
    OutwardWalk walk(expected, tolerance);
    for (double v = from + direction * kProbeStep; std::fabs(v - from) <= limit; v += direction * kProbeStep) {
        const double t0 = firstAt0_ + firstSlope_ * v - pad;
        const double t1 = lastAt0_ + lastSlope_ * v + pad;
        const Vec2 a = region.at(t0, v);
        const Vec2 b = region.at(t1, v);
        const auto inside = [this](Vec2 p) {
            return p.x >= 0.0 && p.y >= 0.0 && p.x <= image_->width - 1.0 && p.y <= image_->height - 1.0;
        };
        if (!inside(a) || !inside(b)) break;
        ProfileLine line;
        line.start = a;
        line.step = region.across * mode.step;
        line.spread = region.along();
        line.halfThickness = mode.halfThickness;
        line.count = static_cast<std::uint32_t>((t1 - t0) / mode.step) + 1;
        sampleProfile(*image_, line, profile_);
        const bool seen = edges_.extract(profile_, false, elements_, starts_) || elements_.count() > 0;
        if (!walk.take(seen ? elements_.count() : 0)) break;
        if (walk.matched()) reached = v;
    }
    return reached + direction * kProbeStep / 2.0;
}

void RegionReader::outline(const ScanRegion& region, const Reading& reading, BarcodeResult& result) {
    fitLine(reading.hits, true, firstAt0_, firstSlope_);
    fitLine(reading.hits, false, lastAt0_, lastSlope_);
    double vLow = reading.hits.front().v;
    double vHigh = vLow;
    for (const LineHit& h : reading.hits) {
        vLow = std::min(vLow, h.v);
        vHigh = std::max(vHigh, h.v);
    }
    vHigh = extendSide(region, reading, vHigh, 1.0);
    vLow = extendSide(region, reading, vLow, -1.0);
    const auto corner = [&](double v, bool first) {
        const double t = first ? firstAt0_ + firstSlope_ * v : lastAt0_ + lastSlope_ * v;
        return toPoint(region.at(t, v), *image_);
    };
    result.corners = {corner(vHigh, true), corner(vHigh, false), corner(vLow, true), corner(vLow, false)};
}

bool RegionReader::read(const GreyImage& image, const ScanRegion& region, BarcodeResult& result,
                        std::uint32_t extraVotes) {
    image_ = &image;
    extraVotes_ = extraVotes;
    votes_.clear();
    code128GridRead_ = false;
    heavyBlurRead_ = false;
    code39GridRead_ = false;
    codabarGridReads_ = 0;
    codabarGrid_.forget();
    code11GridReads_ = 0;
    code11Grid_.forget();
    i2of5GridReads_ = 0;
    i2of5Grid_.forget();
    for (SampledLine& line : sampled_) line.taken = false;

    const Reading* winner = nullptr;
    bool readAny = false;
    for (const SamplingMode& mode : kModes) {
        // Light bars on a dark ground are tried only where dark bars gave nothing.
        if (mode.inverted && readAny) continue;
        const bool won = readLines(region, mode, kMaxLinesPerRegion);
        readAny = readAny || !votes_.empty();
        if (won) {
            winner = votes_.winner(*options_, extraVotes_);
            break;
        }
    }
    if (winner == nullptr) return false;
    result.symbology = winner->symbology;
    result.data.clear();
    result.data.append(winner->data.data(), static_cast<std::uint32_t>(winner->data.size()));
    result.text.clear();
    result.text.append(winner->text.data(), static_cast<std::uint32_t>(winner->text.size()));
    result.forward = winner->forward;
    result.gs1 = winner->gs1;
    result.barCount = winner->barCount;
    outline(region, *winner, result);
    return true;
}

}  // namespace vantry
