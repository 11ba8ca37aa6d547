// Votes of the lines read across one region, in every sampling mode. A
// reading is accepted only when enough independent lines agree on it and it
// outnumbers the region's other readings together by as many votes, so a phantom
// read by one unlucky line never becomes a result, and a symbol that reads
// differently on different lines (a distorted one) is not trusted at all.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/types.h"

namespace vantry {

// Where one line saw the symbol: its offset along the bars from the region's
// centre and the positions across the bars of the symbol's first bar start
// and last bar end, in pixels.
struct LineHit {
    double v = 0.0;
    double tFirst = 0.0;
    double tLast = 0.0;
    double misfit = 0.0;  // of an EAN/UPC reading's elements from whole modules
};

struct Reading {
    std::uint32_t symbology = 0;
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> text;
    std::uint8_t forward = 0;
    std::uint8_t gs1 = GS1_NONE;
    std::uint32_t barCount = 0;
    std::vector<LineHit> hits;
};

// Lines that must agree before a symbology's reading is believed: two where a
// check character guards every symbol, more where the check is weak or
// optional, or the symbol short enough to appear inside another one.
std::uint32_t votesNeeded(std::uint32_t symbology, const DecodeOptions& options);

class VoteTable {
public:
    void clear() { readings_.clear(); }
    bool empty() const { return readings_.empty(); }

    void add(const BarcodeResult& result, std::uint32_t barCount, const LineHit& hit);

    // The reading with enough votes that outnumbers all other readings
    // together by at least as many votes as it needs; nullptr while there is none.
    // extraVotes raises the votes needed, for regions read with less
    // confidence that they hold one symbol.
    const Reading* winner(const DecodeOptions& options, std::uint32_t extraVotes = 0) const;

    const std::vector<Reading>& readings() const { return readings_; }

private:
    const Reading* winnerWithAddOns(const DecodeOptions& options, std::uint32_t extraVotes) const;
    static bool believed(const Reading& best, std::size_t total, const DecodeOptions& options,
                         std::uint32_t extraVotes);

    std::vector<Reading> readings_;
    // The symbol and its add-on as the lines that read either decided them.
    mutable Reading merged_;
};

}  // namespace vantry
