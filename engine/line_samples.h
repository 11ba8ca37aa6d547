// A scan line's samples as the element extraction reads them: the greys in
// one row of bytes, the positions looked up in a path's steps.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/types.h"

namespace vantry {

// A scan line's samples with the greys kept in one row of bytes, apart from
// the positions, so that the search for edges reads them in sequence. The
// positions are those of a LinePattern's stretch, looked up when asked for.
class LineSamples {
public:
    LineSamples() = default;
    LineSamples(const LineSamples&) = delete;
    LineSamples& operator=(const LineSamples&) = delete;

    // Bytes before the first grey and after the room for the last that may
    // be read, so that the edge search reads whole blocks of 64 samples at a
    // line's ends and discards what lies outside the line.
    static constexpr std::uint32_t kGreyMargin = 64;

    std::uint32_t count() const { return count_; }
    const std::uint8_t* greys() const { return greys_.get() + kGreyMargin; }
    std::uint8_t grey(std::uint32_t i) const { return greys()[i]; }
    Point position(std::uint32_t i) const { return Point{origin_.x + steps_[i].x, origin_.y + steps_[i].y}; }

    void clear() { count_ = 0; }
    // Makes room for n samples; the content is dropped when it must reallocate.
    void reserve(std::uint32_t n);

    // Takes n samples at origin + steps[i], whose greys the caller writes
    // into the bytes returned. The steps must stay while positions are read.
    std::uint8_t* fill(std::uint32_t n, const Point* steps, Point origin) {
        reserve(n);
        count_ = n;
        steps_ = steps;
        origin_ = origin;
        return greys_.get() + kGreyMargin;
    }

    // Scratch for the edge search: one bit per sample, set where the grey
    // difference across the sample rises or falls by at least a threshold.
    // Kept with the samples so that no line allocates its own.
    // With them, the size of each sample's difference, at most one byte.
    struct StrongMasks {
        std::uint64_t* rising = nullptr;
        std::uint64_t* falling = nullptr;
        std::uint8_t* steepness = nullptr;
    };
    StrongMasks strongMasks() const { return StrongMasks{rising_.get(), falling_.get(), steepness_.get()}; }

private:
    std::unique_ptr<std::uint8_t[]> greys_;
    std::unique_ptr<std::uint64_t[]> rising_;
    std::unique_ptr<std::uint64_t[]> falling_;
    std::unique_ptr<std::uint8_t[]> steepness_;
    std::uint32_t capacity_ = 0;
    std::uint32_t count_ = 0;
    const Point* steps_ = nullptr;
    Point origin_;
};

}  // namespace vantry
