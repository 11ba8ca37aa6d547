// Cutting a sampled profile into bars and spaces. An edge is a local extreme
// of the profile's slope, kept when it is strong against the strongest edges
// near it rather than against a fixed threshold, so that low contrast, uneven
// light and blurred narrow elements keep their edges. Edge positions are
// sub-sample, and widths are handed on in sixteenths of a sample.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/types.h"

namespace vantry {

// Element widths are in these units per sample: integers for the decoders,
// fine enough to keep the sub-sample edge positions.
constexpr std::uint32_t kWidthUnitsPerSample = 16;

class AdaptiveEdges {
public:
    // Fills elements from profile (element 0 light, bars at odd positions)
    // and starts with each element's first position in samples, plus one
    // entry for the end of the last. With inverted set, light bars on a dark
    // ground are read as dark bars on light. False when too few elements.
    // With midLevel set, each edge moves to where the profile crosses the
    // level halfway between the extremes of the two elements it separates:
    // for modules of one or two pixels, blur lowers the narrow elements'
    // contrast and the slope's peaks drift, while the half level holds.
    bool extract(const std::vector<float>& profile, bool inverted, ElementList& elements,
                 std::vector<double>& starts, bool midLevel = false);

private:
    struct Edge {
        double position = 0.0;
        float strength = 0.0f;  // |slope|
        bool rising = false;    // dark to light
    };

    void differentiate(const std::vector<float>& profile, bool inverted);
    void runningMax(const std::vector<float>& strength, std::vector<float>& localMax);
    void findCandidates();
    void keepAlternating();
    float light(std::size_t i) const { return inverted_ ? -(*profile_)[i] : (*profile_)[i]; }
    std::pair<std::size_t, std::size_t> sampleRange(double from, double to) const;
    float meanOver(double from, double to) const;
    float darkestOver(double from, double to) const;
    float lightestOver(double from, double to) const;
    bool plateauIsLight(double from, double to, float bar, float space) const;
    void moveToMidLevel(const std::vector<float>& profile, bool inverted);

    const std::vector<float>* profile_ = nullptr;  // the profile being cut, during extract
    bool inverted_ = false;
    std::vector<float> slope_;
    std::vector<float> risingStrength_;   // the slope where it rises, 0 elsewhere
    std::vector<float> fallingStrength_;  // minus the slope where it falls, 0 elsewhere
    std::vector<float> risingMax_;
    std::vector<float> fallingMax_;
    std::vector<float> forward_;
    std::vector<float> backward_;
    std::vector<Edge> candidates_;
    std::vector<Edge> edges_;
};

}  // namespace vantry
