// Profiles a line samples across a rendered symbol, computed exactly: the
// symbol's modules as zint draws them, at a given number of samples per
// module, between given ink and paper levels, under a Gaussian blur.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace vantry::test {

struct ProfileLook {
    double samplesPerModule = 3.0;
    double blurModules = 0.75;  // the blur's standard deviation, in modules
    double ink = 40.0;
    double paper = 210.0;
    double quietModules = 12.0;
    // Perspective: the module width runs from 1 - growth / 2 to 1 + growth / 2
    // times samplesPerModule from the first bar to the last.
    double growth = 0.0;
};

// The profile of bars and spaces of the given widths in modules (a bar
// first), and the positions of its first and last edge in samples; with
// backwards set the widths are laid out from the last.
inline std::vector<float> blurredProfile(std::vector<std::uint32_t> widths, const ProfileLook& look, bool backwards,
                                         double& first, double& last) {
    if (backwards) std::reverse(widths.begin(), widths.end());
    std::vector<double> edges;
    double position = look.quietModules * look.samplesPerModule;
    double total = 0.0;
    for (const std::uint32_t w : widths) total += w;
    double done = 0.0;
    for (const std::uint32_t w : widths) {
        edges.push_back(position);
        // The width at the element's middle, a fraction of the way along.
        const double along = total > 0.0 ? (done + 0.5 * w) / total : 0.0;
        position += w * look.samplesPerModule * (1.0 + look.growth * (along - 0.5));
        done += w;
    }
    edges.push_back(position);
    first = edges.front();
    last = edges.back();
    const auto count = static_cast<std::size_t>(position + look.quietModules * look.samplesPerModule);
    const double sigma = look.blurModules * look.samplesPerModule;
    std::vector<float> profile(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double x = static_cast<double>(i);
        double cover = 0.0;
        for (std::size_t k = 0; k + 1 < edges.size(); k += 2) {
            const double scale = 1.0 / (sigma * std::sqrt(2.0));
            cover += 0.5 * (std::erf((edges[k + 1] - x) * scale) - std::erf((edges[k] - x) * scale));
        }
        profile[i] = static_cast<float>(look.paper - (look.paper - look.ink) * cover);
    }
    return profile;
}

// The same profile, for a test that needs no edge positions.
inline std::vector<float> blurredProfile(std::vector<std::uint32_t> widths, const ProfileLook& look,
                                         bool backwards = false) {
    double first = 0.0;
    double last = 0.0;
    return blurredProfile(std::move(widths), look, backwards, first, last);
}

// `count` elements, each one to mostUnits narrow units of narrowPixels wide,
// drawn from a fixed linear congruential sequence that state carries on.
inline std::vector<std::uint32_t> randomElements(std::uint32_t& state, int count, std::uint32_t mostUnits,
                                                 std::uint32_t narrowPixels) {
    std::vector<std::uint32_t> widths;
    for (int e = 0; e < count; ++e) {
        state = state * 1664525u + 1013904223u;
        widths.push_back(narrowPixels * (1 + (state >> 16) % mostUnits));
    }
    return widths;
}

}  // namespace vantry::test
