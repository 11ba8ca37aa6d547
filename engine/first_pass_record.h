// What the sweep's first pass saw on each line it walked, kept so that the
// second pass, at a higher edge threshold, skips the lines that cannot hold a
// symbol there without walking them again, and reads the greys of the others
// from the record instead of the image while the record has room for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/containers.h"

namespace vantry {

class FirstPassRecord {
public:
    // What the second pass does with the next line of its walk order.
    enum class Verdict : std::uint8_t {
        Walk,           // walk and decode the line as the first pass did
        SkipFewEdges,   // too few edges at the first threshold to be read at a higher one
        DirectionEnd,   // the line that ended its direction: too few samples
    };

    // Starts recording the first pass's lines in walk order, with room for
    // about `greys` greys (never more than kMostGreys).
    void startRecording(std::size_t greys);
    // A line walked with `elements` elements at the first threshold, whose
    // count greys are kept when the line is to be walked again and fit.
    void recordLine(std::uint32_t elements, const std::uint8_t* greys, std::uint32_t count);
    // The line that ended a direction.
    void recordDirectionEnd() { lines_.push(Line{Verdict::DirectionEnd, 0, 0}); }

    // The image changed (a symbol was painted out): lines of the record may
    // now read differently, so every later line is walked.
    void forget() { valid_ = false; }

    // Starts reading the verdicts back in the same walk order.
    void startReplay() { next_ = 0; }
    // The next line: its verdict (Walk once the record is forgotten or used
    // up) and, for a line to walk, its greys when they were kept.
    struct Replay {
        Verdict verdict = Verdict::Walk;
        const std::uint8_t* greys = nullptr;  // none kept
        std::uint32_t count = 0;
    };
    Replay next();

    // The most greys kept, so that a huge image does not hold a copy of
    // every line it was walked along.
    static constexpr std::size_t kMostGreys = std::size_t{16} << 20;

private:
    struct Line {
        Verdict verdict;
        std::uint32_t greysCount;  // 0: not kept
        std::size_t greysAt;
    };
    PodList<Line> lines_;
    std::unique_ptr<std::uint8_t[]> greys_;
    std::size_t greysCapacity_ = 0;
    std::size_t greysUsed_ = 0;
    std::uint32_t next_ = 0;
    bool valid_ = false;
};

}  // namespace vantry
