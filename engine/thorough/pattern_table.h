// Matching every data pattern of a two-width code at one place at once.
// The patterns share a width, and the edge before each of a character's
// elements lies at one of a few places: so many narrow units and so many
// wide ones from the character's start. A pattern's light is the light all
// patterns show (the character one bar throughout) plus, for each of its
// edges, the share a blurred step at that place shows. Its correlation with
// the window needs only sums over the window's samples of those shares, of
// their products with the window, with the common light and with each
// other: tabulated once per place (and pair of places) they cost a few
// look-ups a pattern, where blurring each pattern costs a pass over the
// window for every one of its edges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/thorough/two_width_code.h"

namespace vantry {

class PatternTable {
public:
    explicit PatternTable(const TwoWidthCode& code) : code_(code) {}

    // Tabulates the sums for a character beginning at unit `at`, under a
    // blur of perUnit (see stepShareAt): at units (the window's samples, in
    // narrow units, ascending), where the window's samples less their mean
    // are centred and the light every pattern shows is common.
    void tabulate(const std::vector<double>& shares, std::span<const double> units, double at, double ratio,
                  double perUnit, std::span<const double> centred, std::span<const double> common);

    // The correlation of data pattern p's light with the window, whose
    // centred samples' squares sum to spread.
    double correlation(std::size_t p, double spread) const;

private:
    void prepare();
    std::size_t placeOf(std::uint32_t edge, std::uint32_t wideBefore) const;

    TwoWidthCode code_;
    bool prepared_ = false;  // the patterns' places listed: when first tabulated

    std::uint32_t elements_ = 0;
    std::uint32_t wides_ = 0;
    // For pattern p and element e (from 1), the place of the edge before it:
    // placeOf(e, the wide elements before it).
    std::vector<std::uint16_t> places_;
    std::vector<std::size_t> used_;  // the places some pattern has an edge at
    // The pairs of places some pattern has edges at both of, the earlier first.
    struct PlacePair {
        std::size_t first;
        std::size_t second;
    };
    std::vector<PlacePair> pairsUsed_;
    // For each pattern, the pairs of its edges (each edge with itself too)
    // by their index in pairsUsed_, with what their product counts for in
    // the sum of the pattern's squared light.
    struct PairTerm {
        std::uint32_t pair;
        double weight;
    };
    std::vector<PairTerm> pairTerms_;
    std::size_t termsPerPattern_ = 0;
    std::size_t placeCount_ = 0;
    std::size_t samples_ = 0;
    // Per place: where its step begins to show and where it is whole, by
    // sample index, the shares between, and their running sums (the sum of
    // the shares before each sample, samples_ + 1 a place).
    std::vector<std::size_t> begins_;
    std::vector<std::size_t> wholes_;
    std::vector<double> shares_;  // samples_ a place, only [begin, whole) filled
    std::vector<double> runningSums_;
    // Per place: the sum of its shares, and of their products with the
    // centred window and the common light; per pair used, of their products.
    std::vector<double> sums_;
    std::vector<double> products_;
    std::vector<double> commonProducts_;
    std::vector<double> pairSums_;
    // Over the window: the centred window's and the common light's sums
    // from each sample to the end, and the common light's own sums.
    std::vector<double> centredTails_;
    std::vector<double> commonTails_;
    double commonSum_ = 0.0;
    double commonSquares_ = 0.0;
    double commonProduct_ = 0.0;
};

}  // namespace vantry
