// GS1 DataBar Expanded and Expanded Stacked decoder. A line search finds
// pairs of data characters around their finder patterns, in either
// direction; a line that crosses a whole one-row symbol is read at once.
// The rows of a stacked symbol are crossed by different lines: the pairs
// every line found are kept for the length of one decode (until
// forgetRows), and a symbol is read when the pairs kept make up the whole
// finder sequence its check character asks for and pass the check.
#pragma once

#include <array>
#include <cstdint>

#include "engine/symbologies/databar_expanded_table.h"
#include "engine/symbologies/databar_decoder.h"

namespace vantry {

// One pair as read: its finder, its characters' values and their shares of
// the modulo 211 check. The last pair of a symbol may lack its right character.
struct ExpandedPair {
    ExpandedFinder finder;
    bool hasRight = false;
    std::uint16_t left = 0;
    std::uint16_t right = 0;
    std::uint32_t leftCheck = 0;
    std::uint32_t rightCheck = 0;

    bool sameReading(const ExpandedPair& other) const {
        return finder == other.finder && hasRight == other.hasRight && left == other.left &&
               right == other.right && leftCheck == other.leftCheck && rightCheck == other.rightCheck;
    }
};

class DataBarExpandedDecoder : public DataBarLineDecoder {
public:
    int locate(const ElementList& line, std::int32_t& first, std::int32_t& last) override;
    std::uint32_t symbology() const override { return SYM_DATABAR_EXPANDED; }

    // Forgets the pairs of earlier lines; called when a decode starts.
    void forgetRows();
    // How many rows of two pairs or more lines have kept since: a stacked
    // symbol's rows, which other lines along its bars may complete.
    std::uint32_t rowsKept() const { return rowsKept_; }

private:
    // The pairs of one row, as found along a line.
    struct Row {
        std::array<ExpandedPair, kExpandedMaxPairs> pairs{};
        std::uint32_t count = 0;
        std::uint32_t firstElement = 0;  // view positions of the row's outermost bars
        std::uint32_t lastElement = 0;
        bool guardBefore = false;        // the first pair follows a guard bar
        bool guardAfter = false;         // the last pair is followed by a guard
    };

    int searchView(const LineView& view, const PodList<std::uint32_t>& candidates, std::int32_t& first,
                   std::int32_t& last);
    bool readRow(const LineView& view, std::uint32_t start, Row& row) const;
    bool readOneRow(const Row& row);
    void keepRow(const Row& row);
    bool readKeptRows();
    bool finish(const std::array<ExpandedPair, kExpandedMaxPairs>& pairs, std::uint32_t pairCount);

    // Pairs kept from earlier lines: per finder (A1 ... F2) the readings
    // seen, most often seen first.
    static constexpr std::uint32_t kReadingsPerFinder = 4;
    struct Kept {
        ExpandedPair pair;
        std::uint32_t seen = 0;
    };
    std::array<std::array<Kept, kReadingsPerFinder>, 2 * kExpandedFinderKinds> kept_{};
    std::uint32_t rowsKept_ = 0;
};

}  // namespace vantry
