#include "engine/elements.h"

#include <cstdlib>

namespace vantry {
namespace {

constexpr std::uint32_t kInitialElementCapacity = 200;
// A trailing stretch shorter than this is noise at the line's end, not an element.
constexpr std::uint32_t kMinTrailingWidth = 2;

class EdgeWalker {
public:
    EdgeWalker(const SampleList& samples, std::int32_t threshold, ElementList& elements)
        : samples_(samples), threshold_(threshold), elements_(elements), last_(samples.count() - 2) {}

    void run() {
        std::uint32_t i = 1;
        while (i <= last_) {
            const std::int32_t d = difference(i);
            if (!strong(d)) {
                ++i;
                continue;
            }
            if (falling_ == 0 && rising_ == 0) emitFirstElement(i, d);
            const bool more = d < 0 ? followFalling(i) : followRising(i);
            if (!more) break;
        }
        emitLastElements();
    }

private:
    std::int32_t difference(std::uint32_t i) const {
        return static_cast<std::int32_t>(samples_[i + 1].grey) - static_cast<std::int32_t>(samples_[i - 1].grey);
    }
    bool strong(std::int32_t d) const { return std::abs(d) >= threshold_; }

    void emit(std::uint32_t width, std::uint32_t at) {
        elements_.push(Element{width, samples_[at].x, samples_[at].y});
    }

    // The line's first element runs from its start to the first strong
    // sample; a line that starts dark gets an empty light element before it.
    void emitFirstElement(std::uint32_t i, std::int32_t d) {
        if (d > 0) elements_.push(Element{0, samples_[0].x, samples_[0].y});
        emit(i, i);
    }

    // Follows a light-to-dark edge from i to the first strong rising sample,
    // keeping the steepest (earliest on ties). Returns false at the line end.
    bool followFalling(std::uint32_t& i) {
        if (falling_ != 0 && rising_ != 0) emit(rising_ - falling_, falling_);
        falling_ = i;
        std::int32_t steepest = difference(i);
        for (std::uint32_t j = i + 1; j <= last_; ++j) {
            const std::int32_t d = difference(j);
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
        std::int32_t steepest = difference(i);
        for (std::uint32_t j = i + 1; j <= last_; ++j) {
            const std::int32_t d = difference(j);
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
        const std::uint32_t lastSample = samples_.count() - 1;
        if (rising_ > falling_) {
            emit(rising_ - falling_, falling_);
            if (lastSample - rising_ >= kMinTrailingWidth) emit(lastSample - rising_, rising_);
        } else if (falling_ > rising_) {
            emit(falling_ - rising_, rising_);
            if (lastSample - falling_ >= kMinTrailingWidth) emit(lastSample - falling_, falling_);
        }
    }

    const SampleList& samples_;
    const std::int32_t threshold_;
    ElementList& elements_;
    const std::uint32_t last_;  // the last sample with two neighbours
    std::uint32_t falling_ = 0; // 0: no edge yet (sample 0 cannot be an edge)
    std::uint32_t rising_ = 0;
};

}  // namespace

bool extractElements(const SampleList& samples, std::int32_t threshold, ElementList& elements) {
    elements.clear();
    elements.reserve(kInitialElementCapacity);
    if (samples.count() <= 2) return false;
    EdgeWalker(samples, threshold, elements).run();
    return elements.count() >= kMinLineElements;
}

}  // namespace vantry
