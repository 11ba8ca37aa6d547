#include "engine/symbologies/databar_expanded.h"

#include "engine/symbologies/databar_expanded_message.h"

namespace vantry {
namespace {

// Rows of this many pairs or more are counted (rowsKept).
constexpr std::uint32_t kRowPairsToNote = 2;

constexpr std::uint32_t kLeftOffset = 0;
constexpr std::uint32_t kFinderOffset = kExpandedCharacterElements;
constexpr std::uint32_t kRightOffset = kFinderOffset + kExpandedFinderElements;
constexpr std::uint32_t kHalfPairElements = kRightOffset;
static_assert(kRightOffset + kExpandedCharacterElements == kExpandedPairElements);

// A data character's value and check share from its pixels in reading
// order; false when they form no character.
bool readCharacter(const std::array<std::uint32_t, kExpandedCharacterElements>& pixels, std::uint32_t weightRow,
                   std::uint16_t& value, std::uint32_t& check) {
    DataBarWidths widths{};
    if (!measureCharacter(pixels.data(), kExpandedCharacterElements, kExpandedCharacterModules, NarrowIn::Odd, widths)) {
        return false;
    }
    std::array<std::uint8_t, 4> odd{};
    std::array<std::uint8_t, 4> even{};
    const std::uint32_t oddModules = splitOddEven(widths, odd, even);
    for (const ExpandedGroup& group : kExpandedGroups) {
        if (group.oddModules != oddModules) continue;
        const std::uint32_t evenWidest = kExpandedWidestSum - group.oddWidest;
        for (std::uint32_t j = 0; j < 4; ++j) {
            if (odd[j] > group.oddWidest || even[j] > evenWidest) return false;
        }
        const std::uint32_t vOdd = patternValue(odd.data(), 4, group.oddWidest, true);
        const std::uint32_t vEven = patternValue(even.data(), 4, evenWidest, false);
        if (vOdd >= group.oddCount || vEven >= group.evenCount) return false;
        const std::uint32_t v = vOdd * group.evenCount + vEven + group.first;
        if (v > kExpandedMaxValue) return false;
        value = static_cast<std::uint16_t>(v);
        check = 0;
        for (std::uint32_t j = 0; j < kExpandedCharacterElements; ++j) check += widths[j] * kExpandedWeights[weightRow][j];
        return true;
    }
    return false;
}

// Reads the pair whose left character starts at view position s: a pair in
// the odd form starts with a space, one in the even form with a bar.
bool readPair(const LineView& view, std::uint32_t s, ExpandedPair& pair, std::uint64_t& finderPixels) {
    if (s + kHalfPairElements > view.count()) return false;
    const bool mirrored = !view.light(s);
    DataBarFinderPixels finder{};
    view.widths(s + kFinderOffset, kExpandedFinderElements, mirrored, finder.data());
    finderPixels = view.sum(s + kFinderOffset, kExpandedFinderElements);
    const int kind = finderKind(finder, finderPixels, kExpandedFinders);
    if (kind == kNoFinderKind) return false;
    pair.finder = ExpandedFinder{static_cast<std::uint8_t>(kind), mirrored};

    std::array<std::uint32_t, kExpandedCharacterElements> pixels{};
    if (!sameModule(view.sum(s + kLeftOffset, kExpandedCharacterElements), kExpandedCharacterModules, finderPixels,
                    kExpandedFinderModules)) {
        return false;
    }
    view.widths(s + kLeftOffset, kExpandedCharacterElements, false, pixels.data());
    if (!readCharacter(pixels, expandedWeightRow(pair.finder, false), pair.left, pair.leftCheck)) return false;

    pair.hasRight = false;
    if (s + kExpandedPairElements <= view.count() &&
        sameModule(view.sum(s + kRightOffset, kExpandedCharacterElements), kExpandedCharacterModules, finderPixels,
                   kExpandedFinderModules)) {
        view.widths(s + kRightOffset, kExpandedCharacterElements, true, pixels.data());
        pair.hasRight = readCharacter(pixels, expandedWeightRow(pair.finder, true), pair.right, pair.rightCheck);
    }
    return true;
}

bool isGuard(const LineView& view, std::int64_t i, std::uint64_t finderPixels) {
    if (i < 0 || i >= static_cast<std::int64_t>(view.count())) return false;
    return guardWidth(view.width(static_cast<std::uint32_t>(i)), finderPixels, kExpandedFinderModules);
}

// Characters a check character stands for, check character included.
std::uint32_t characterCount(std::uint16_t checkValue) {
    return checkValue / kExpandedCheckModulus + kExpandedMinCharacters;
}

}  // namespace

void DataBarExpandedDecoder::forgetRows() {
    for (auto& readings : kept_) readings.fill(Kept{});
    rowsKept_ = 0;
}

int DataBarExpandedDecoder::locate(const ElementList& line, std::int32_t& first, std::int32_t& last) {
    data.clear();
    const PodList<std::uint32_t>& candidates = candidatesOf(line).finders;
    return searchBothWays(line, [&](const LineView& view) {
        return searchView(view, candidates, first, last) == DECODE_OK;
    });
}

int DataBarExpandedDecoder::searchView(const LineView& view, const PodList<std::uint32_t>& candidates,
                                       std::int32_t& first, std::int32_t& last) {
    Row row;
    std::uint32_t searched = 0;  // rows found end before this view position
    return visitFinders(candidates, view, [&](std::uint32_t f, bool mirrored) {
        // A pair in the odd form starts with a space, one in the even form with a bar.
        if (f < kFinderOffset) return false;
        const std::uint32_t s = f - kFinderOffset;
        if (s < searched || view.light(s) == mirrored) return false;
        // Every row begins after a guard bar, a module wide: tested first, it
        // spares most places the measuring of characters.
        if (s == 0 || !guardWidth(view.width(s - 1), view.sum(f, kExpandedFinderElements), kExpandedFinderModules)) {
            return false;
        }
        if (!readRow(view, s, row)) return false;
        searched = row.lastElement + 1;
        bool read = readOneRow(row);
        if (!read) {
            keepRow(row);
            read = readKeptRows();
        }
        if (!read) return false;
        const std::uint32_t a = view.position(row.firstElement);
        const std::uint32_t b = view.position(row.lastElement);
        first = static_cast<std::int32_t>(std::min(a, b));
        last = static_cast<std::int32_t>(std::max(a, b));
        return true;
    }) ? DECODE_OK : DECODE_NOT_FOUND;
}

// The pairs that follow each other from s on, in alternating forms.
bool DataBarExpandedDecoder::readRow(const LineView& view, std::uint32_t s, Row& row) const {
    row.count = 0;
    std::uint64_t finderPixels = 0;
    ExpandedPair pair;
    if (!readPair(view, s, pair, finderPixels)) return false;
    row.firstElement = s;
    row.guardBefore = isGuard(view, static_cast<std::int64_t>(s) - 1, finderPixels);
    if (row.guardBefore) row.firstElement = s - 1;
    std::uint32_t at = s;
    for (;;) {
        row.pairs[row.count++] = pair;
        const std::uint32_t end = at + (pair.hasRight ? kExpandedPairElements : kHalfPairElements);
        row.lastElement = end - 1;
        row.guardAfter = isGuard(view, end, finderPixels);
        if (row.guardAfter) row.lastElement = end;
        if (!pair.hasRight || row.count == kExpandedMaxPairs) break;
        ExpandedPair next;
        std::uint64_t nextFinderPixels = 0;
        if (!readPair(view, end, next, nextFinderPixels) || next.finder.mirrored == pair.finder.mirrored) {
            break;
        }
        pair = next;
        finderPixels = nextFinderPixels;
        at = end;
    }
    return true;
}

// A one-row symbol crossed whole: A1 after the left guard, as many pairs
// as the check character tells, the right guard after them.
bool DataBarExpandedDecoder::readOneRow(const Row& row) {
    const ExpandedPair& head = row.pairs[0];
    if (!row.guardBefore || head.finder != ExpandedFinder{0, false}) return false;
    const std::uint32_t characters = characterCount(head.left);
    if (characters > kExpandedMaxCharacters) return false;
    const std::uint32_t pairs = (characters + 1) / 2;
    const bool halfLast = characters % 2 == 1;
    if (row.count != pairs || (!halfLast && !row.guardAfter)) return false;
    // A closing half pair's right character would stand where the guard is;
    // the guard must follow its finder instead.
    if (halfLast && row.pairs[pairs - 1].hasRight) return false;
    if (halfLast && !row.guardAfter) return false;
    return finish(row.pairs, pairs);
}

void DataBarExpandedDecoder::keepRow(const Row& row) {
    // A row begins after a guard bar; pairs found elsewhere are too likely
    // pieces of other print to be kept.
    if (!row.guardBefore) return;
    // A row of two pairs or more is a stacked symbol's, for other lines to
    // complete; one pair alone is as often a piece of other print.
    if (row.count >= kRowPairsToNote) ++rowsKept_;
    for (std::uint32_t p = 0; p < row.count; ++p) {
        const ExpandedPair& pair = row.pairs[p];
        auto& readings = kept_[finderCode(pair.finder)];
        std::uint32_t i = 0;
        while (i < kReadingsPerFinder && readings[i].seen != 0 && !readings[i].pair.sameReading(pair)) ++i;
        if (i == kReadingsPerFinder) i = kReadingsPerFinder - 1;  // the least seen gives way
        if (readings[i].seen == 0 || !readings[i].pair.sameReading(pair)) readings[i] = Kept{pair, 0};
        ++readings[i].seen;
        // Most often seen first.
        while (i > 0 && readings[i].seen > readings[i - 1].seen) {
            std::swap(readings[i], readings[i - 1]);
            --i;
        }
    }
}

// The symbol the most often seen pair of every finder makes, when there
// is one for each finder of the sequence the most often seen A1 asks for.
bool DataBarExpandedDecoder::readKeptRows() {
    const Kept& head = kept_[kA1][0];
    if (head.seen == 0) return false;
    const std::uint32_t characters = characterCount(head.pair.left);
    if (characters > kExpandedMaxCharacters) return false;
    const std::uint32_t pairCount = (characters + 1) / 2;
    const auto& sequence = kExpandedSequences[pairCount - 2];
    std::array<ExpandedPair, kExpandedMaxPairs> pairs{};
    for (std::uint32_t p = 0; p < pairCount; ++p) {
        const Kept& kept = kept_[sequence[p]][0];
        if (kept.seen == 0) return false;
        const bool needsRight = p + 1 < pairCount || characters % 2 == 0;
        if (needsRight && !kept.pair.hasRight) return false;
        pairs[p] = kept.pair;
    }
    return finish(pairs, pairCount);
}

// Checks the pairs of a whole symbol and decodes its message.
bool DataBarExpandedDecoder::finish(const std::array<ExpandedPair, kExpandedMaxPairs>& pairs, std::uint32_t pairCount) {
    const std::uint32_t characters = characterCount(pairs[0].left);
    if (characters > kExpandedMaxCharacters || (characters + 1) / 2 != pairCount) return false;
    const auto& sequence = kExpandedSequences[pairCount - 2];
    std::uint32_t check = 0;
    std::array<std::uint16_t, kExpandedMaxCharacters> values{};
    std::uint32_t valueCount = 0;
    for (std::uint32_t p = 0; p < pairCount; ++p) {
        const ExpandedPair& pair = pairs[p];
        if (finderCode(pair.finder) != sequence[p]) return false;
        check += pair.leftCheck;
        if (p > 0) values[valueCount++] = pair.left;
        if (2 * p + 1 < characters) {
            if (!pair.hasRight) return false;
            check += pair.rightCheck;
            values[valueCount++] = pair.right;
        }
    }
    if (check % kExpandedCheckModulus != pairs[0].left % kExpandedCheckModulus) return false;
    if (!decodeExpandedMessage(values.data(), valueCount, data) || data.length() == 0) return false;
    formText(false);
    return true;
}

}  // namespace vantry
