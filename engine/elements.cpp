#include "engine/elements.h"

#include <cstdlib>

#include "engine/scan_line.h"

namespace vantry {
namespace {

constexpr std::uint32_t kInitialElementCapacity = 200;
// A trailing stretch shorter than this is noise at the line's end, not an element.
constexpr std::uint32_t kMinTrailingWidth = 2;
// Samples whose differences are tested together when skipping a weak stretch.
constexpr std::uint32_t kSkipBlock = 16;

// The samples of a SampleList, read one by one.
class SampleListLine {
public:
    explicit SampleListLine(const SampleList& samples) : samples_(samples) {}
    std::uint32_t count() const { return samples_.count(); }
    std::int32_t grey(std::uint32_t i) const { return samples_[i].grey; }
    Point position(std::uint32_t i) const { return Point{samples_[i].x, samples_[i].y}; }
    std::int32_t difference(std::uint32_t i) const { return grey(i + 1) - grey(i - 1); }

    std::uint32_t firstStrong(std::uint32_t from, std::uint32_t last, std::int32_t threshold) const {
        std::uint32_t i = from;
        while (i <= last && std::abs(difference(i)) < threshold) ++i;
        return i;
    }

private:
    const SampleList& samples_;
};

// The samples of a LineSamples, whose greys lie in one row of bytes.
class GreyRowLine {
public:
    explicit GreyRowLine(const LineSamples& samples) : samples_(samples), greys_(samples.greys()) {}
    std::uint32_t count() const { return samples_.count(); }
    std::int32_t grey(std::uint32_t i) const { return greys_[i]; }
    Point position(std::uint32_t i) const { return samples_.position(i); }
    std::int32_t difference(std::uint32_t i) const { return grey(i + 1) - grey(i - 1); }

    // Whole blocks of weak samples are passed over by one test that the
    // compiler can make on all of a block's differences at once; the block
    // holding a strong sample is then read sample by sample, so the answer is
    // the first strong sample exactly as a plain scan finds it.
    // A strong sample close by is found one by one first, as among the
    // elements of a symbol or of noise the next edge is near.
    std::uint32_t firstStrong(std::uint32_t from, std::uint32_t last, std::int32_t threshold) const {
        std::uint32_t i = from;
        for (const std::uint32_t near = from + kSkipBlock; i <= last && i < near; ++i) {
            if (std::abs(difference(i)) >= threshold) return i;
        }
        while (i + kSkipBlock - 1 <= last && !anyStrongInBlock(i, threshold)) i += kSkipBlock;
        while (i <= last && std::abs(difference(i)) < threshold) ++i;
        return i;
    }

private:
    bool anyStrongInBlock(std::uint32_t i, std::int32_t threshold) const {
        const std::uint8_t* before = greys_ + i - 1;
        const std::uint8_t* after = greys_ + i + 1;
        int strong = 0;
        for (std::uint32_t n = 0; n < kSkipBlock; ++n) {
            const int d = static_cast<int>(after[n]) - static_cast<int>(before[n]);
            strong |= static_cast<int>(d >= threshold) | static_cast<int>(-d >= threshold);
        }
        return strong != 0;
    }

    const LineSamples& samples_;
    const std::uint8_t* greys_;
};

template <typename Line>
class EdgeWalker {
public:
    EdgeWalker(const Line& line, std::int32_t threshold, ElementList& elements)
        : line_(line), threshold_(threshold), elements_(elements), last_(line.count() - 2) {}

    void run() {
        std::uint32_t i = 1;
        while (true) {
            i = line_.firstStrong(i, last_, threshold_);
            if (i > last_) break;
            const std::int32_t d = line_.difference(i);
            if (falling_ == 0 && rising_ == 0) emitFirstElement(i, d);
            const bool more = d < 0 ? followFalling(i) : followRising(i);
            if (!more) break;
        }
        emitLastElements();
    }

private:
    bool strong(std::int32_t d) const { return std::abs(d) >= threshold_; }

    void emit(std::uint32_t width, std::uint32_t at) {
        const Point p = line_.position(at);
        elements_.push(Element{width, p.x, p.y});
    }

    // The line's first element runs from its start to the first strong
    // sample; a line that starts dark gets an empty light element before it.
    void emitFirstElement(std::uint32_t i, std::int32_t d) {
        if (d > 0) emit(0, 0);
        emit(i, i);
    }

    // Follows a light-to-dark edge from i to the first strong rising sample,
    // keeping the steepest (earliest on ties). Returns false at the line end.
    bool followFalling(std::uint32_t& i) {
        if (falling_ != 0 && rising_ != 0) emit(rising_ - falling_, falling_);
        falling_ = i;
        std::int32_t steepest = line_.difference(i);
        for (std::uint32_t j = i + 1; j <= last_; ++j) {
            const std::int32_t d = line_.difference(j);
            if (!strong(d)) continue;
            if (d > 0) {
                i = j;
                return true;
            }
            if (d < steepest) {
                steepest = d;
                falling_ = j;
            }
        }
        return false;
    }

    bool followRising(std::uint32_t& i) {
        if (falling_ != 0 && rising_ != 0) emit(falling_ - rising_, rising_);
        rising_ = i;
        std::int32_t steepest = line_.difference(i);
        for (std::uint32_t j = i + 1; j <= last_; ++j) {
            const std::int32_t d = line_.difference(j);
            if (!strong(d)) continue;
            if (d < 0) {
                i = j;
                return true;
            }
            if (d > steepest) {
                steepest = d;
                rising_ = j;
            }
        }
        return false;
    }

    void emitLastElements() {
        const std::uint32_t lastSample = line_.count() - 1;
        if (rising_ > falling_) {
            emit(rising_ - falling_, falling_);
            if (lastSample - rising_ >= kMinTrailingWidth) emit(lastSample - rising_, rising_);
        } else if (falling_ > rising_) {
            emit(falling_ - rising_, rising_);
            if (lastSample - falling_ >= kMinTrailingWidth) emit(lastSample - falling_, falling_);
        }
    }

    const Line& line_;
    const std::int32_t threshold_;
    ElementList& elements_;
    const std::uint32_t last_;  // the last sample with two neighbours
    std::uint32_t falling_ = 0; // 0: no edge yet (sample 0 cannot be an edge)
    std::uint32_t rising_ = 0;
};

template <typename Line>
bool extractFrom(const Line& line, std::int32_t threshold, ElementList& elements) {
    elements.clear();
    elements.reserve(kInitialElementCapacity);
    if (line.count() <= 2) return false;
    EdgeWalker<Line>(line, threshold, elements).run();
    return elements.count() >= kMinLineElements;
}

}  // namespace

bool extractElements(const SampleList& samples, std::int32_t threshold, ElementList& elements) {
    return extractFrom(SampleListLine(samples), threshold, elements);
}

bool extractElements(const LineSamples& samples, std::int32_t threshold, ElementList& elements) {
    return extractFrom(GreyRowLine(samples), threshold, elements);
}

}  // namespace vantry
