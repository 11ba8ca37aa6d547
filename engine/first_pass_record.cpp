#include "engine/first_pass_record.h"

#include <algorithm>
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
// Trace entries the record makes room for at first.
constexpr std::uint32_t kFirstTraceRoom = std::uint32_t{1} << 16;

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
    traces_.clear();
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

void FirstPassRecord::recordLine(std::uint32_t elements, bool decoded, const EdgeTrace* trace,
                                 const std::uint8_t* greys, std::uint32_t count) {
    if (!mayBeReadAtHigherThreshold(elements)) {
        lines_.push(Line{Verdict::SkipFewEdges, false, 0, 0, 0, 0, 0});
        return;
    }
    // The decoders read a line's elements alone: the same elements are not
    // read at the higher threshold either. A line read at the first one is
    // walked again, as its neighbours may confirm it there.
    const bool traced = trace != nullptr && trace->traced;
    if (traced && trace->same && !decoded) {
        lines_.push(Line{Verdict::SkipSame, false, 0, 0, 0, 0, 0});
        return;
    }
    Line line{Verdict::Walk, false, 0, 0, 0, 0, 0};
    const std::uint32_t entries = traced ? trace->count : 0;
    if (traced && traces_.count() + entries <= kMostTraceEntries) {
        const std::uint32_t at = traces_.count();
        if (traces_.capacity() < at + entries) {
            const std::uint32_t wanted = std::max(2 * traces_.capacity(), at + entries);
            traces_.grow(std::min(std::max(wanted, kFirstTraceRoom), kMostTraceEntries));
        }
        traces_.appendItems(trace->entries(), entries);
        line.traced = true;
        line.samples = count;
        line.traceCount = entries;
        line.traceAt = at;
    } else if (count != 0 && greysCapacity_ - greysUsed_ >= count) {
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
    Replay replay;
    replay.verdict = line.verdict;
    if (line.traced) {
        replay.traced = true;
        replay.count = line.samples;
        replay.trace = traces_.items() + line.traceAt;
        replay.traceCount = line.traceCount;
    } else if (line.greysCount != 0) {
        replay.greys = greys_.get() + line.greysAt;
        replay.count = line.greysCount;
    }
    return replay;
}

}  // namespace vantry
