#include "engine/first_pass_record.h"

#include <cstring>

#include "engine/dispatch.h"

namespace vantry {
namespace {

// A line cut at a threshold into E >= 2 edges has at most E + 2 elements:
// one or two before the second edge, one per edge after it, one or two at
// the end. With one edge it has at most four.
constexpr std::uint32_t kMostElementsBeyondEdges = 2;
constexpr std::uint32_t kMostElementsOfOneEdge = 4;
static_assert(kMostElementsOfOneEdge < kMinReadableElements);

// Whether a line with `elements` elements at the first threshold may still
// offer the decoders enough at a higher one. A higher threshold keeps a
// subset of the strong samples, whose run of signs then changes no more
// often, so the line has no more edges than at the first threshold, and
// never more than `elements` of them. Hence at most elements + 2 elements.
bool mayBeReadAtHigherThreshold(std::uint32_t elements) {
    return elements + kMostElementsBeyondEdges >= kMinReadableElements;
}

}  // namespace

void FirstPassRecord::startRecording(std::size_t greys) {
    lines_.clear();
    valid_ = true;
    greysUsed_ = 0;
    const std::size_t wanted = greys < kMostGreys ? greys : kMostGreys;
    if (greysCapacity_ < wanted) {
        greys_.reset();
        greysCapacity_ = 0;
        greys_.reset(new std::uint8_t[wanted]);
        greysCapacity_ = wanted;
    }
}

void FirstPassRecord::recordLine(std::uint32_t elements, const std::uint8_t* greys, std::uint32_t count) {
    if (!mayBeReadAtHigherThreshold(elements)) {
        lines_.push(Line{Verdict::SkipFewEdges, 0, 0});
        return;
    }
    Line line{Verdict::Walk, 0, 0};
    if (count != 0 && greysCapacity_ - greysUsed_ >= count) {
        std::memcpy(greys_.get() + greysUsed_, greys, count);
        line.greysCount = count;
        line.greysAt = greysUsed_;
        greysUsed_ += count;
    }
    lines_.push(line);
}

FirstPassRecord::Replay FirstPassRecord::next() {
    if (!valid_ || next_ >= lines_.count()) return Replay{};
    const Line& line = lines_[next_++];
    if (line.greysCount == 0) return Replay{line.verdict, nullptr, 0};
    return Replay{line.verdict, greys_.get() + line.greysAt, line.greysCount};
}

}  // namespace vantry
