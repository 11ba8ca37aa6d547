/*
 * Turns the finder candidates of a scan line into GTIN text. For each candidate, searchView
 * derives where its pair would start, tests colour and guard, and has readPair measure the finder
 * and both characters. A left pair directly followed by a readable right pair goes straight to
 * finish; otherwise the pair is counted in lefts_ or rights_, and readKept tries the leading pair
 * of each list. These lists outlive locate, so forgetRows has to run before lines of a new decode
 * are searched. Output is written only in finish, once the check and the value range hold.
 */
#include "engine/symbologies/databar_omni.h"

namespace vantry {
namespace {

constexpr std::uint32_t kFinderOffset = kOmniCharacterElements;
constexpr std::uint32_t kSecondCharacterOffset = kFinderOffset + kOmniFinderElements;
// Row numbers into kOmniWeights: a character's share of the check depends on its place in the
// symbol.
constexpr std::uint32_t kLeftOutside = 0, kLeftInside = 1, kRightOutside = 2, kRightInside = 3;
constexpr std::uint32_t kGtinDigits = 13;

// A character's value and its share of the check, from its pixels in
// reading order.
bool readCharacter(const std::array<std::uint32_t, kOmniCharacterElements>& pixels, bool outside,
                   std::uint32_t weightRow, std::uint16_t& value, std::uint32_t& check) {
    const std::uint32_t modules = outside ? kOmniOutsideModules : kOmniInsideModules;
    DataBarWidths widths{};
    // The scaling to whole modules is told which elements hold the narrow one: the even ones
    // outside, the odd ones inside. The flags given to patternValue below follow the same split.
    if (!measureCharacter(pixels.data(), kOmniCharacterElements, modules, outside ? NarrowIn::Even : NarrowIn::Odd,
                          widths)) {
        return false;
    }
    std::array<std::uint8_t, 4> odd{};
    std::array<std::uint8_t, 4> even{};
    const std::uint32_t oddModules = splitOddEven(widths, odd, even);
    const auto* groups = outside ? kOmniOutsideGroups.data() : kOmniInsideGroups.data();
    const std::size_t groupCount = outside ? kOmniOutsideGroups.size() : kOmniInsideGroups.size();
    // The sum of the odd widths alone picks the group; a sum that no group has means a misread and
    // falls out of the loop as false.
    for (std::size_t g = 0; g < groupCount; ++g) {
        const OmniGroup& group = groups[g];
        if (group.oddModules != oddModules) continue;
        const std::uint32_t evenWidest = kOmniWidestSum - group.oddWidest;
        for (std::uint32_t j = 0; j < 4; ++j) {
            if (odd[j] > group.oddWidest || even[j] > evenWidest) return false;
        }
        const std::uint32_t vOdd = patternValue(odd.data(), 4, group.oddWidest, !outside);
        const std::uint32_t vEven = patternValue(even.data(), 4, evenWidest, outside);
        // A pattern value at or past its count would spill into the values of the next group, so
        // it is refused.
        if (vOdd >= group.oddCount || vEven >= group.evenCount) return false;
        // Two-digit number in mixed radix, with the odd pattern as the high digit outside and the
        // even one inside. With an evenCount of 10, vOdd 3 and vEven 4 give 34 outside, to which
        // the group's first value is added.
        const std::uint32_t v = outside ? vOdd * group.evenCount + vEven : vEven * group.oddCount + vOdd;
        value = static_cast<std::uint16_t>(v + group.first);
        check = 0;
        // The sum stays unreduced here; finish takes the modulus over both pairs.
        for (std::uint32_t j = 0; j < kOmniCharacterElements; ++j) check += widths[j] * kOmniWeights[weightRow][j];
        return true;
    }
    return false;
}

Point pointOf(const LineView& view, std::uint32_t i) {
    const Element& e = view.line[view.position(i)];
    return Point{e.x, e.y};
}

// The pair whose first element is s. A left pair starts with a space: its
// outside character, its finder, its inside character read backwards. A
// right pair starts with a bar: its inside character, its finder mirrored,
// its outside character read backwards.
bool readPair(const LineView& view, std::uint32_t s, bool right, OmniPair& pair, std::uint64_t& finderPixels) {
    // LineView does not check positions, so this bound must come before any width is read.
    if (s + kOmniPairElements > view.count()) return false;
    DataBarFinderPixels finder{};
    // Reading a right pair's finder backward undoes its mirroring, so one table of finders serves
    // both sides.
    view.widths(s + kFinderOffset, kOmniFinderElements, right, finder.data());
    finderPixels = view.sum(s + kFinderOffset, kOmniFinderElements);
    const int kind = finderKind(finder, finderPixels, kOmniFinders);
    if (kind == kNoFinderKind) return false;
    const std::uint64_t firstPixels = view.sum(s, kOmniCharacterElements);
    const std::uint64_t secondPixels = view.sum(s + kSecondCharacterOffset, kOmniCharacterElements);
    const std::uint32_t firstModules = right ? kOmniInsideModules : kOmniOutsideModules;
    const std::uint32_t secondModules = right ? kOmniOutsideModules : kOmniInsideModules;
    // Comparing module widths first drops places where the characters do not fit the finder's
    // scale, before the costlier pattern reading.
    if (!sameModule(firstPixels, firstModules, finderPixels, kOmniFinderModules) ||
        !sameModule(secondPixels, secondModules, finderPixels, kOmniFinderModules)) {
        return false;
    }
    std::array<std::uint32_t, kOmniCharacterElements> pixels{};
    std::uint32_t firstCheck = 0;
    std::uint32_t secondCheck = 0;
    std::uint16_t firstValue = 0;
    std::uint16_t secondValue = 0;
    view.widths(s, kOmniCharacterElements, false, pixels.data());
    if (!readCharacter(pixels, !right, right ? kRightInside : kLeftOutside, firstValue, firstCheck)) return false;
    // The second character is stored from its far end, so that its first element is again the
    // outermost of the pair for a right pair, and the one next to the finder's far side comes
    // last.
    view.widths(s + kSecondCharacterOffset, kOmniCharacterElements, true, pixels.data());
    if (!readCharacter(pixels, right, right ? kRightOutside : kLeftInside, secondValue, secondCheck)) return false;
    pair.finder = static_cast<std::uint8_t>(kind);
    pair.outside = right ? secondValue : firstValue;
    pair.inside = right ? firstValue : secondValue;
    pair.check = firstCheck + secondCheck;
    pair.start = pointOf(view, s);
    pair.end = pointOf(view, s + kOmniPairElements - 1);
    return true;
}

// The position is signed and may lie one before or past the line; there is no guard there, so the
// answer is false.
bool isGuard(const LineView& view, std::int64_t i, std::uint64_t finderPixels) {
    if (i < 0 || i >= static_cast<std::int64_t>(view.count())) return false;
    return guardWidth(view.width(static_cast<std::uint32_t>(i)), finderPixels, kOmniFinderModules);
}

double distance(Point a, Point b) {
    return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
}

// A left and a right pair read on different lines belong together when
// they are about as long and the right one starts where the left one
// starts (the rows of a stacked symbol) or ends (one row).
bool lieTogether(const OmniPair& left, const OmniPair& right) {
    constexpr double kLengthRatio = 1.5;
    constexpr double kNearInLengths = 0.5;
    const double leftLength = distance(left.start, left.end);
    const double rightLength = distance(right.start, right.end);
    // Pairs without length give no scale to judge nearness by.
    if (leftLength <= 0.0 || rightLength <= 0.0) return false;
    // For a left pair 100 long, a right one of 67 to 150 passes, and its start must then lie
    // within 50 of either end of the left one.
    if (leftLength > kLengthRatio * rightLength || rightLength > kLengthRatio * leftLength) return false;
    const double near = kNearInLengths * leftLength;
    return distance(left.start, right.start) <= near || distance(left.end, right.start) <= near;
}

}  // namespace

// A count of zero in seen marks an empty slot, so filling with Kept{} empties both lists.
void DataBarDecoder::forgetRows() {
    lefts_.fill(Kept{});
    rights_.fill(Kept{});
}

int DataBarDecoder::locate(const ElementList& line, std::int32_t& first, std::int32_t& last) {
    data.clear();
    const PodList<std::uint32_t>& candidates = candidatesOf(line).finders;
    return searchBothWays(line, [&](const LineView& view) {
        return searchView(view, candidates, first, last) == DECODE_OK;
    });
}

int DataBarDecoder::searchView(const LineView& view, const PodList<std::uint32_t>& candidates, std::int32_t& first,
                               std::int32_t& last) {
    // Turns view positions into line positions. In a reversed view of 50 elements, 3 and 45 become
    // 46 and 4, hence the min and max. It returns true so that the visitor can end the search with
    // it.
    const auto report = [&](std::uint32_t a, std::uint32_t b) {
        const std::uint32_t pa = view.position(a);
        const std::uint32_t pb = view.position(b);
        first = static_cast<std::int32_t>(std::min(pa, pb));
        last = static_cast<std::int32_t>(std::max(pa, pb));
        return true;
    };
    std::uint32_t searched = 0;  // pairs found end before this view position
    const bool found = visitFinders(candidates, view, [&](std::uint32_t f, bool right) {
        // A left pair starts with a space after the left guard bar; a right
        // pair (its finder mirrored) starts with a bar and is followed by
        // the right guard bar.
        if (f < kFinderOffset + 1) return false;
        const std::uint32_t s = f - kFinderOffset;
        if (s < searched || view.light(s) == right) return false;
        // The guard is tested first: it spares most places the measuring of characters.
        const std::uint32_t end = s + kOmniPairElements;
        const std::uint64_t finderWidth = view.sum(f, kOmniFinderElements);
        if (!isGuard(view, right ? std::int64_t{end} : std::int64_t{s} - 1, finderWidth)) return false;
        OmniPair pair;
        std::uint64_t finderPixels = 0;
        if (!readPair(view, s, right, pair, finderPixels)) return false;
        // Set only after a full read, so a failed place does not block later ones. A right pair
        // starting exactly at end is still visited by its own finder, which matters when the joint
        // reading below fails.
        searched = end;
        if (!right) {
            OmniPair second;
            std::uint64_t secondFinderPixels = 0;
            if (readPair(view, end, true, second, secondFinderPixels) &&
                isGuard(view, end + kOmniPairElements, secondFinderPixels) && finish(pair, second)) {
                return report(s - 1, end + kOmniPairElements);
            }
            // Reached when no right pair follows or the two do not pass finish; the left pair then
            // waits for a right one from another line.
            keep(lefts_, pair);
            if (readKept()) return report(s - 1, end - 1);
        } else {
            keep(rights_, pair);
            if (readKept()) return report(s, end);
        }
        return false;
    });
    return found ? DECODE_OK : DECODE_NOT_FOUND;
}

// Keeps the list ordered by falling count with empty slots last, which readKept relies on when it
// takes slot 0. The search stops at the same reading or the first empty slot.
void DataBarDecoder::keep(KeptPairs& kept, const OmniPair& pair) {
    std::uint32_t i = 0;
    while (i < kReadingsKept && kept[i].seen != 0 && !kept[i].pair.sameReading(pair)) ++i;
    if (i == kReadingsKept) i = kReadingsKept - 1;  // the least seen gives way
    if (kept[i].seen == 0 || !kept[i].pair.sameReading(pair)) kept[i] = Kept{pair, 0};
    kept[i].pair.start = pair.start;  // where it was seen last
    kept[i].pair.end = pair.end;
    ++kept[i].seen;
    // Moves up only past strictly smaller counts, so on a tie the earlier one stays ahead. From
    // counts 3, 2, 1, 1, seeing the last again gives 3, 2, 2, 1.
    while (i > 0 && kept[i].seen > kept[i - 1].seen) {
        std::swap(kept[i], kept[i - 1]);
        --i;
    }
}

// The most often seen left and right pairs, when they lie together.
bool DataBarDecoder::readKept() {
    const Kept& left = lefts_[0];
    const Kept& right = rights_[0];
    if (left.seen == 0 || right.seen == 0 || !lieTogether(left.pair, right.pair)) return false;
    return finish(left.pair, right.pair);
}

bool DataBarDecoder::finish(const OmniPair& left, const OmniPair& right) {
    const std::uint32_t check = (left.check + right.check) % kOmniCheckModulus;
    // The finders themselves encode the check value, so two well-read pairs of different symbols
    // are mostly told apart here.
    if (check != omniFinderCheck(left.finder, right.finder)) return false;
    // Nested mixed radix: inside is the low digit of each pair, and the left pair counts in steps
    // of kOmniPairValues. The 64-bit operands keep the products from overflowing 32 bits.
    std::uint64_t value = (std::uint64_t{left.outside} * kOmniInsideValues + left.inside) * kOmniPairValues +
                          std::uint64_t{right.outside} * kOmniInsideValues + right.inside;
    // One offset is taken off for the linkage flag, which is not reported; a value still as large
    // after that cannot be a GTIN and is refused.
    if (value >= kOmniLinkageOffset) value -= kOmniLinkageOffset;
    if (value >= kOmniLinkageOffset) return false;
    data.reserve(2 + kGtinDigits + 1);
    data.clear();
    data.append("01", 2);
    std::array<std::uint8_t, kGtinDigits> digits{};
    // Filled from the last digit back, so small values get leading zeros: 1234 becomes
    // 0000000001234.
    for (std::uint32_t i = kGtinDigits; i > 0; --i) {
        digits[i - 1] = static_cast<std::uint8_t>('0' + value % 10);
        value /= 10;
    }
    data.append(digits.data(), kGtinDigits);
    // The symbol does not carry the fourteenth digit; it is computed from the thirteen before it.
    data.push(gtinCheckDigit(digits.data()));
    formText(false);
    return true;
}

}  // namespace vantry
