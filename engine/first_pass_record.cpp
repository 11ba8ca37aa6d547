#include "engine/first_pass_record.h"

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

void FirstPassRecord::recordLine(std::uint32_t elements) {
    verdicts_.push(mayBeReadAtHigherThreshold(elements) ? Verdict::Walk : Verdict::SkipFewEdges);
}

FirstPassRecord::Verdict FirstPassRecord::next() {
    if (!valid_ || next_ >= verdicts_.count()) return Verdict::Walk;
    return verdicts_[next_++];
}

}  // namespace vantry
