/*
 * Scores the data patterns of a two-width code against a window of samples without building any
 * pattern's light. The first tabulate call runs prepare, which turns the patterns into lists of
 * edge places and weighted place pairs that later calls reuse. Each tabulate call then replaces
 * the sums per place and per pair, and correlation combines them for one pattern. So tabulate has
 * to run before correlation, whose result belongs to the window tabulated last.
 */
#include "engine/thorough/pattern_table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/thorough/blur_model.h"
#include "engine/thorough/light_steps.h"

namespace vantry {
namespace {

// The edge before element e turns a bar into a space (e odd) or a space into
// a bar: the light rises or falls by this much.
constexpr double kRise = kSpaceLight - kBarLight;

constexpr double edgeChange(std::uint32_t e) { return e % 2 == 1 ? kRise : -kRise; }

}  // namespace

void PatternTable::prepare() {
    const TwoWidthCode& code = code_;
    elements_ = code.elementsPerCharacter;
    wides_ = code.widePerCharacter;
    // An edge can have 0 to wides_ wide elements before it, hence wides_ + 1 slots an edge. A
    // pattern with more wide elements than that would run into the next edge's slots.
    placeCount_ = (elements_ - 1) * (wides_ + 1);
    std::vector<std::uint8_t> seen(placeCount_, 0);
    // The index in pairsUsed_ of each pair of places, once used.
    constexpr std::uint32_t kUnused = UINT32_MAX;
    std::vector<std::uint32_t> pairIndex(placeCount_ * placeCount_, kUnused);
    const std::size_t edges = elements_ - 1;
    termsPerPattern_ = edges * (edges + 1) / 2;
    for (std::uint32_t p = 0; p < code.dataCharacters; ++p) {
        std::uint32_t wideBefore = 0;
        for (std::uint32_t e = 1; e < elements_; ++e) {
            // The highest of the elements_ bits is the first element, so this tests element e - 1,
            // the one just before edge e. With nine elements and pattern 001100100, edges 1 and 2
            // have no wide element before them, edge 3 has one, edge 4 two and edge 7 three.
            if (((code.patterns[p] >> (elements_ - e)) & 1u) != 0) ++wideBefore;
            const std::size_t place = placeOf(e, wideBefore);
            places_.push_back(static_cast<std::uint16_t>(place));
            if (seen[place] == 0) used_.push_back(place);
            seen[place] = 1;
        }
        // Taken only after this pattern's places are appended, since growing places_ may move its
        // storage.
        const std::uint16_t* own = &places_[p * edges];
        for (std::size_t a = 0; a < edges; ++a) {
            for (std::size_t b = a; b < edges; ++b) {
                // Places grow with the edge number and b never lies before a, so a pair has one
                // key only, whichever patterns share it.
                std::uint32_t& index = pairIndex[own[a] * placeCount_ + own[b]];
                if (index == kUnused) {
                    index = static_cast<std::uint32_t>(pairsUsed_.size());
                    pairsUsed_.push_back({own[a], own[b]});
                }
                // Each pair of different edges stands for two of the products.
                const double weight = edgeChange(static_cast<std::uint32_t>(a + 1)) *
                                      edgeChange(static_cast<std::uint32_t>(b + 1)) * (a == b ? 1.0 : 2.0);
                pairTerms_.push_back({index, weight});
            }
        }
    }
    std::sort(used_.begin(), used_.end());
    begins_.assign(placeCount_, 0);
    wholes_.assign(placeCount_, 0);
    sums_.assign(placeCount_, 0.0);
    products_.assign(placeCount_, 0.0);
    commonProducts_.assign(placeCount_, 0.0);
    pairSums_.assign(pairsUsed_.size(), 0.0);
    prepared_ = true;
}

std::size_t PatternTable::placeOf(std::uint32_t edge, std::uint32_t wideBefore) const {
    return (edge - 1) * (wides_ + 1) + wideBefore;
}

void PatternTable::tabulate(const std::vector<double>& shares, std::span<const double> units, double at,
                            double ratio, double perUnit, std::span<const double> centred,
                            std::span<const double> common) {
    // prepare appends to its lists, so it must run just once.
    if (!prepared_) prepare();
    const std::size_t n = units.size();
    samples_ = n;
    // One entry more than there are samples, so a step that never becomes whole (whole == n) reads
    // a tail of zero.
    centredTails_.assign(n + 1, 0.0);
    commonTails_.assign(n + 1, 0.0);
    for (std::size_t i = n; i-- > 0;) {
        centredTails_[i] = centredTails_[i + 1] + centred[i];
        commonTails_[i] = commonTails_[i + 1] + common[i];
    }
    commonSum_ = commonTails_[0];
    commonSquares_ = 0.0;
    commonProduct_ = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        commonSquares_ += common[i] * common[i];
        commonProduct_ += centred[i] * common[i];
    }
    shares_.resize(placeCount_ * n);
    runningSums_.resize(placeCount_ * (n + 1));
    for (const std::size_t place : used_) {
        // Undoes placeOf: with three wide elements a character, place 10 is 10 % 4 = 2 wide
        // elements before edge 10 / 4 + 1 = 3.
        const std::uint32_t wide = static_cast<std::uint32_t>(place % (wides_ + 1));
        const std::uint32_t edge = static_cast<std::uint32_t>(place / (wides_ + 1)) + 1;
        const double where = at + (edge - wide) + wide * ratio;
        double* share = &shares_[place * n];
        std::size_t begin = n;
        std::size_t whole = n;
        double sum = 0.0;
        double product = 0.0;
        double commonProduct = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double s = stepShareAt(shares, units[i], where, perUnit);
            // Units ascend, so from the first whole sample on all count as 1; the tails supply
            // their sums below.
            if (s >= 1.0) {
                whole = i;
                break;
            }
            if (s <= 0.0) continue;
            begin = std::min(begin, i);
            share[i] = s;
            sum += s;
            product += centred[i] * s;
            commonProduct += common[i] * s;
        }
        // A step that goes from nothing to whole between two samples has no partial share, which
        // leaves begin at n.
        begin = std::min(begin, whole);
        begins_[place] = begin;
        wholes_[place] = whole;
        sums_[place] = sum + static_cast<double>(n - whole);
        products_[place] = product + centredTails_[whole];
        commonProducts_[place] = commonProduct + commonTails_[whole];
        double* running = &runningSums_[place * (n + 1)];
        running[0] = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double s = i < begin ? 0.0 : i < whole ? share[i] : 1.0;
            running[i + 1] = running[i] + s;
        }
    }
    // Two steps' shares multiply as they are only where both are under way;
    // from where the first is whole on, the product is the other's share.
    for (std::size_t k = 0; k < pairsUsed_.size(); ++k) {
        const std::size_t p = pairsUsed_[k].first;
        const std::size_t q = pairsUsed_[k].second;
        const std::size_t wholeFirst = std::min(wholes_[p], wholes_[q]);
        const std::size_t other = wholes_[p] <= wholes_[q] ? q : p;
        // For shares 0, 0.5, 1, 1 and 0, 0.2, 0.6, 1 the first is whole from sample 2: the tail
        // gives 1.6, the loop adds 0.5 * 0.2, and the sum is 1.7.
        double sum = runningSums_[other * (n + 1) + n] - runningSums_[other * (n + 1) + wholeFirst];
        for (std::size_t i = std::max(begins_[p], begins_[q]); i < wholeFirst; ++i) {
            sum += shares_[p * n + i] * shares_[q * n + i];
        }
        pairSums_[k] = sum;
    }
}

double PatternTable::correlation(std::size_t p, double spread) const {
    const std::uint16_t* places = &places_[p * (elements_ - 1)];
    double sum = commonSum_;
    double product = commonProduct_;
    double squares = commonSquares_;
    for (std::uint32_t e = 1; e < elements_; ++e) {
        const std::size_t place = places[e - 1];
        const double change = edgeChange(e);
        sum += change * sums_[place];
        // The centred samples sum to zero, so the pattern's own mean need not be taken off here.
        product += change * products_[place];
        squares += 2.0 * change * commonProducts_[place];
    }
    const PairTerm* terms = &pairTerms_[p * termsPerPattern_];
    for (std::size_t k = 0; k < termsPerPattern_; ++k) squares += terms[k].weight * pairSums_[terms[k].pair];
    const double own = squares - sum * sum / static_cast<double>(samples_);
    // A flat window or a flat pattern has no correlation to speak of and scores 0 instead of
    // dividing by zero.
    return spread > 0.0 && own > 0.0 ? product / std::sqrt(spread * own) : 0.0;
}

}  // namespace vantry
