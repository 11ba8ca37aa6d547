// The walk outward along a symbol's bars that finds where they end: probe
// lines across the bars, one step further out each time, until the bar
// pattern is lost. The sweep's outline and the thorough engine's regions
// trace a symbol's ends this way, each with its own probes and tolerance.
#pragma once

#include <cstdint>

namespace vantry {

class OutwardWalk {
public:
    // A probe matches when it sees expected elements give or take tolerance.
    OutwardWalk(std::uint32_t expected, std::uint32_t tolerance) : expected_(expected), tolerance_(tolerance) {}

    // Takes the element count of the next probe out; false once the bar
    // pattern is lost: at the kMismatchesToStop-th mismatch in a row.
    bool take(std::uint32_t seen) {
        const std::uint32_t difference = seen > expected_ ? seen - expected_ : expected_ - seen;
        matched_ = difference <= tolerance_;
        mismatches_ = matched_ ? 0 : mismatches_ + 1;
        return mismatches_ < kMismatchesToStop;
    }
    // Whether the probe taken last matched.
    bool matched() const { return matched_; }

private:
    // One bad probe may cross a speck or a gap; two in a row end the side.
    static constexpr std::uint32_t kMismatchesToStop = 2;

    std::uint32_t expected_;
    std::uint32_t tolerance_;
    std::uint32_t mismatches_ = 0;
    bool matched_ = false;
};

}  // namespace vantry
