// What the sweep's first pass saw on each line it walked, kept so that the
// second pass, at a higher edge threshold, skips the lines that cannot hold a
// symbol there without walking them again, and cuts the others from the
// trace of their edges (see EdgeTrace), or else reads their greys from the
// record instead of the image, while the record has room for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/containers.h"
#include "engine/elements.h"

namespace vantry {

class FirstPassRecord {
public:
    // What the second pass does with the next line of its walk order.
    enum class Verdict : std::uint8_t {
        Walk,           // walk and decode the line as the first pass did
        SkipFewEdges,   // too few edges at the first threshold to be read at a higher one
        SkipSame,       // not read at the first threshold, and the same elements at the higher one
        DirectionEnd,   // the line that ended its direction: too few samples
    };

    // Starts recording the first pass's lines in walk order, with room for
    // about `greys` greys (never more than kMostGreys).
    void startRecording(std::size_t greys);
    // A line walked with `elements` elements at the first threshold, read
    // there or not (`decoded`). When the line is to be walked again, its
    // trace for the higher threshold is kept, if any, else its count greys, if they fit.
    void recordLine(std::uint32_t elements, bool decoded, const EdgeTrace* trace, const std::uint8_t* greys,
                    std::uint32_t count);
    // The line that ended a direction.
    void recordDirectionEnd() { lines_.push(Line{Verdict::DirectionEnd, false, 0, 0, 0, 0, 0}); }

    // The image changed (a symbol was painted out): lines of the record may
    // now read differently, so every later line is walked.
    void forget() { valid_ = false; }

    // Starts reading the verdicts back in the same walk order.
    void startReplay() { next_ = 0; }
    // The next line: its verdict (Walk once the record is forgotten or used
    // up) and, for a line to walk, its trace or its greys when they were kept.
    struct Replay {
        Verdict verdict = Verdict::Walk;
        const std::uint8_t* greys = nullptr;  // none kept
        std::uint32_t count = 0;              // the line's samples, when greys or a trace were kept
        bool traced = false;
        const std::uint32_t* trace = nullptr;  // the trace's entries
        std::uint32_t traceCount = 0;
    };
    Replay next();

    // The most greys kept, so that a huge image does not hold a copy of
    // every line it was walked along.
    static constexpr std::size_t kMostGreys = std::size_t{16} << 20;
    // The most trace entries kept, 16 MiB of them.
    static constexpr std::uint32_t kMostTraceEntries = std::uint32_t{4} << 20;

private:
    struct Line {
        Verdict verdict;
        bool traced;
        std::uint32_t greysCount;  // 0: not kept
        std::size_t greysAt;
        std::uint32_t samples;     // with a trace: the line's samples
        std::uint32_t traceCount;
        std::uint32_t traceAt;
    };
    PodList<Line> lines_;
    PodList<std::uint32_t> traces_;
    std::unique_ptr<std::uint8_t[]> greys_;
    std::size_t greysCapacity_ = 0;
    std::size_t greysUsed_ = 0;
    std::uint32_t next_ = 0;
    bool valid_ = false;
};

}  // namespace vantry
