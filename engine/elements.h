// Cutting a scan line's grey profile into alternating light and dark elements.
#pragma once

#include <cstdint>

#include "engine/types.h"

namespace vantry {

// The fewest elements worth offering to a decoder.
constexpr std::uint32_t kMinLineElements = 9;

// Fills elements from the samples: element 0 is light, bars stand at odd
// positions. An edge is the sample with the steepest central difference
// within a stretch of samples whose difference reaches threshold in one sense.
// Returns true when at least kMinLineElements elements result.
bool extractElements(const SampleList& samples, std::int32_t threshold, ElementList& elements);

class LineSamples;

// What cutting a line at one threshold tells of its cut at a higher one. The
// strong samples at the higher threshold are those of the lower cut's edges
// steep enough for it, in the same order and sense, so the higher cut's
// edges come from the lower cut's edges alone: the steepest sample of every
// run of one sense is the steepest of the lower edges in it (the earliest of
// equals), and its first element ends at the first sample steep enough.
struct EdgeTrace {
    // Entries: sample index << 9 | rising << 8 | steepness. The first is the
    // first sample steep enough at the higher threshold, the others the lower
    // cut's edges after it that are steep enough; none when no sample is.
    const std::uint32_t* entries() const { return room.items() + first; }
    std::uint32_t count = 0;
    std::int32_t higher = 0;  // the higher threshold, set by the caller
    bool traced = false;      // the entries describe the line last cut
    bool same = false;        // the cut at `higher` gives the same elements

    PodList<std::uint32_t> room;  // where the entries lie, from `first` on
    std::uint32_t first = 0;
};

// The same for a scan line whose greys lie in one row of bytes. With a trace,
// also fills it for the trace's higher threshold when it can (lines shorter
// than 2^23 samples, cut at a threshold of at least 1 below the higher one).
bool extractElements(const LineSamples& samples, std::int32_t threshold, ElementList& elements,
                     EdgeTrace* trace = nullptr);

// The elements that extractElements gives at a trace's higher threshold, from
// the trace's entries and the positions of samples, the same line (its greys
// are not read).
bool extractElementsFromTrace(const LineSamples& samples, const std::uint32_t* entries, std::uint32_t count,
                              ElementList& elements);

}  // namespace vantry
