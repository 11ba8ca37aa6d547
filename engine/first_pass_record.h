// What the sweep's first pass saw on each line it walked, kept so that the
// second pass, at a higher edge threshold, skips the lines that cannot hold a
// symbol there without walking them again.
#pragma once

#include <cstdint>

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

    // Starts recording the first pass's lines in walk order.
    void startRecording() {
        verdicts_.clear();
        valid_ = true;
    }
    // A line walked with `elements` elements at the first threshold.
    void recordLine(std::uint32_t elements);
    // The line that ended a direction.
    void recordDirectionEnd() { verdicts_.push(Verdict::DirectionEnd); }

    // The image changed (a symbol was painted out): lines of the record may
    // now read differently, so every later line is walked.
    void forget() { valid_ = false; }

    // Starts reading the verdicts back in the same walk order.
    void startReplay() { next_ = 0; }
    // The next line's verdict; Walk once the record is forgotten or used up.
    Verdict next();

private:
    PodList<Verdict> verdicts_;
    std::uint32_t next_ = 0;
    bool valid_ = false;
};

}  // namespace vantry
