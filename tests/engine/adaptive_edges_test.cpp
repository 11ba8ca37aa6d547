// The thorough engine's edge detector on profiles computed exactly: bars of
// known module widths, seen through a blur, in faint print and under light
// that falls off along the line. Every element must come out, narrow ones
// between wide ones included, at its width give or take a fraction of a module.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/thorough/adaptive_edges.h"

namespace vantry {
namespace {

// Bars and spaces in modules, a bar first: narrow elements between wide
// ones, where blur takes the most contrast.
const std::vector<double> kModules = {1, 1, 3, 1, 1, 2, 4, 1, 2, 1, 1, 3, 1, 1, 1, 2, 2, 1, 1, 4, 1};
constexpr double kQuietModules = 10.0;

struct Sight {
    const char* name;
    double samplesPerModule;
    double dark;        // grey of a bar and of the paper, in full light
    double light;
    double blurModules; // full width at half maximum of a Gaussian blur, in modules
    double lightAtEnd;  // light at the line's end, as a fraction of that at its start
};

// The fraction of sample x that bars cover after the blur: each bar's
// indicator convolved with the Gaussian, which is a difference of two
// error functions.
double barCover(double x, const std::vector<double>& edges, double sigma) {
    double cover = 0.0;
    for (std::size_t i = 0; i + 1 < edges.size(); i += 2) {
        if (sigma == 0.0) {
            cover += (x >= edges[i] && x < edges[i + 1]) ? 1.0 : 0.0;
            continue;
        }
        const double scale = 1.0 / (sigma * std::sqrt(2.0));
        cover += 0.5 * (std::erf((edges[i + 1] - x) * scale) - std::erf((edges[i] - x) * scale));
    }
    return cover;
}

// The profile a line across the symbol samples, quiet zones included, and
// the positions of the element edges in samples.
std::vector<float> profileOf(const Sight& sight, std::vector<double>& edges) {
    const double module = sight.samplesPerModule;
    edges.clear();
    double position = kQuietModules * module;
    for (const double width : kModules) {
        edges.push_back(position);
        position += width * module;
    }
    edges.push_back(position);
    const auto count = static_cast<std::size_t>(position + kQuietModules * module);
    constexpr double kFwhmPerSigma = 2.3548;
    const double sigma = sight.blurModules * module / kFwhmPerSigma;
    std::vector<float> profile(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double x = static_cast<double>(i);
        const double reflectance = sight.light - (sight.light - sight.dark) * barCover(x, edges, sigma);
        const double illumination = 1.0 + (sight.lightAtEnd - 1.0) * x / static_cast<double>(count - 1);
        profile[i] = static_cast<float>(reflectance * illumination);
    }
    return profile;
}

void expectEveryElement(const Sight& sight, bool midLevel) {
    SCOPED_TRACE(std::string(sight.name) + (midLevel ? ", edges at the half level" : ""));
    constexpr double kTolerance = 0.35;  // modules
    std::vector<double> edges;
    const std::vector<float> profile = profileOf(sight, edges);
    AdaptiveEdges detector;
    ElementList elements;
    std::vector<double> starts;
    ASSERT_TRUE(detector.extract(profile, false, elements, starts, midLevel));
    // The quiet zones on either side, and every bar and space.
    ASSERT_EQ(elements.count(), kModules.size() + 2);
    const double unitsPerModule = kWidthUnitsPerSample * sight.samplesPerModule;
    for (std::size_t i = 0; i < kModules.size(); ++i) {
        const double width = elements[static_cast<std::uint32_t>(i + 1)].width / unitsPerModule;
        EXPECT_NEAR(width, kModules[i], kTolerance) << "element " << i;
    }
    EXPECT_NEAR(starts[1], edges.front(), kTolerance * sight.samplesPerModule);
}

const Sight kFaintUnderFallingLight{"blur of 0.8 module, 16 grey levels, light falling to 50%", 4.0, 100, 116, 0.8,
                                    0.5};

TEST(AdaptiveEdges, KeepsEveryElementThroughBlurFaintPrintAndFallingLight) {
    const Sight sights[] = {
        {"sharp, full contrast", 3.0, 0, 255, 0.0, 1.0},
        {"faint: 8 grey levels", 3.0, 120, 128, 0.0, 1.0},
        {"blur one module wide", 4.0, 20, 230, 1.0, 1.0},
        {"light falling to 30%", 3.0, 30, 220, 0.0, 0.3},
        {"blur of 0.8 module, light falling to 50%", 4.0, 20, 230, 0.8, 0.5},
        {"blur of 0.8 module, 16 grey levels", 4.0, 100, 116, 0.8, 1.0},
        // Modules of 1.4 pixels sampled every half pixel.
        {"modules of 2.8 samples, blur of 0.7 module", 2.8, 20, 230, 0.7, 1.0},
    };
    for (const Sight& sight : sights) {
        for (const bool midLevel : {false, true}) expectEveryElement(sight, midLevel);
    }
    expectEveryElement(kFaintUnderFallingLight, false);
}

// At the half level, the first edge is placed halfway between the bar and
// the lightest sample of the whole quiet zone, which under falling light lies
// far from the bar and well above the paper beside it.
TEST(AdaptiveEdges, HalfLevelHoldsAtTheQuietZoneUnderFallingLight) {
    expectEveryElement(kFaintUnderFallingLight, true);
}

// A symbol on a grey label photographed on white paper: the line runs from
// the paper onto the label, across the symbol and off again. The steps onto
// the label are stronger than the symbol's own blurred edges, yet the
// symbol's first and last bars must keep their edges, and the label's margin
// must not turn into a bar.
TEST(AdaptiveEdges, LabelOnLighterPaperKeepsTheSymbolsEndBars) {
    const Sight sight{"grey label, blur of 0.6 module", 3.0, 20, 130, 0.6, 1.0};
    std::vector<double> edges;
    const std::vector<float> label = profileOf(sight, edges);
    constexpr float kPaper = 255.0f;
    const auto paper = static_cast<std::size_t>(12 * sight.samplesPerModule);
    std::vector<float> profile(paper, kPaper);
    profile.insert(profile.end(), label.begin(), label.end());
    profile.insert(profile.end(), paper, kPaper);
    for (double& edge : edges) edge += static_cast<double>(paper);

    AdaptiveEdges detector;
    ElementList elements;
    std::vector<double> starts;
    for (const bool midLevel : {false, true}) {
        SCOPED_TRACE(midLevel ? "edges at the half level" : "edges at the slope's peaks");
        ASSERT_TRUE(detector.extract(profile, false, elements, starts, midLevel));
        ASSERT_EQ(elements.count(), kModules.size() + 2);
        const double unitsPerModule = kWidthUnitsPerSample * sight.samplesPerModule;
        for (std::size_t i = 0; i < kModules.size(); ++i) {
            const double width = elements[static_cast<std::uint32_t>(i + 1)].width / unitsPerModule;
            EXPECT_NEAR(width, kModules[i], 0.35) << "element " << i;
        }
        EXPECT_NEAR(starts[1], edges.front(), 0.35 * sight.samplesPerModule);
    }
}

// The same with a wide first and last bar and a margin only three of them
// wide: the margin is told from a bar by its grey, as light as the
// symbol's spaces.
TEST(AdaptiveEdges, GreyMarginAsLightAsTheSpacesIsAQuietZone) {
    constexpr float kPaper = 255.0f, kLabel = 125.0f, kBar = 40.0f, kSpace = 130.0f;
    const std::vector<int> bars = {8, 4, 4, 8, 4, 4, 12, 4, 4, 8, 8};  // samples, a bar first
    std::vector<float> sharp(40, kPaper);
    sharp.insert(sharp.end(), 24, kLabel);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        sharp.insert(sharp.end(), static_cast<std::size_t>(bars[i]), i % 2 == 0 ? kBar : kSpace);
    }
    sharp.insert(sharp.end(), 24, kLabel);
    sharp.insert(sharp.end(), 40, kPaper);
    std::vector<float> profile(sharp.size());
    for (std::size_t i = 0; i < sharp.size(); ++i) {  // a blur of three samples
        const std::size_t a = i > 0 ? i - 1 : i, b = i + 1 < sharp.size() ? i + 1 : i;
        profile[i] = (sharp[a] + sharp[i] + sharp[b]) / 3.0f;
    }
    AdaptiveEdges detector;
    ElementList elements;
    std::vector<double> starts;
    ASSERT_TRUE(detector.extract(profile, false, elements, starts));
    ASSERT_EQ(elements.count(), bars.size() + 2);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_NEAR(elements[static_cast<std::uint32_t>(i + 1)].width / double(kWidthUnitsPerSample), bars[i], 1.0)
            << "element " << i;
    }
}

// A dim label beside a dark surround, the whole on white: the step from the
// white onto the surround is the strongest edge by far, and the rise from
// the surround onto the label, a fifth as strong, lies within its reach.
// The label's rise and the symbol's first bar must keep their edges.
TEST(AdaptiveEdges, StrongStepBesideADimLabelSilencesNoEdge) {
    const Sight sight{"dim label, blur of 0.6 module", 3.0, 10, 60, 0.6, 1.0};
    std::vector<double> edges;
    const std::vector<float> label = profileOf(sight, edges);
    const auto samples = [&](double modules) { return static_cast<std::size_t>(modules * sight.samplesPerModule); };
    std::vector<float> profile(samples(12), 255.0f);
    profile.insert(profile.end(), samples(4), 15.0f);
    const std::size_t labelStart = profile.size();
    profile.insert(profile.end(), label.begin(), label.end());

    AdaptiveEdges detector;
    ElementList elements;
    std::vector<double> starts;
    ASSERT_TRUE(detector.extract(profile, false, elements, starts));
    // White, surround, the label's quiet zone, the symbol, the label's end.
    ASSERT_EQ(elements.count(), kModules.size() + 4);
    const double unitsPerModule = kWidthUnitsPerSample * sight.samplesPerModule;
    for (std::size_t i = 0; i < kModules.size(); ++i) {
        const double width = elements[static_cast<std::uint32_t>(i + 3)].width / unitsPerModule;
        EXPECT_NEAR(width, kModules[i], 0.35) << "element " << i;
    }
    EXPECT_NEAR(starts[3], labelStart + edges.front(), 0.35 * sight.samplesPerModule);
}

// Light bars on a dark ground, read with inverted set, give the same
// elements as dark bars on light.
TEST(AdaptiveEdges, InvertedProfileGivesTheSameElements) {
    const Sight sight{"blur of 0.6 module", 3.0, 30, 220, 0.6, 1.0};
    std::vector<double> edges;
    const std::vector<float> profile = profileOf(sight, edges);
    std::vector<float> negative(profile.size());
    for (std::size_t i = 0; i < profile.size(); ++i) negative[i] = 255.0f - profile[i];
    AdaptiveEdges detector;
    ElementList dark, lightBars;
    std::vector<double> starts;
    ASSERT_TRUE(detector.extract(profile, false, dark, starts));
    ASSERT_TRUE(detector.extract(negative, true, lightBars, starts));
    ASSERT_EQ(lightBars.count(), dark.count());
    for (std::uint32_t i = 0; i < dark.count(); ++i) EXPECT_EQ(lightBars[i].width, dark[i].width) << i;
}

// Paper texture in the quiet zones, far from any bar, is not cut into
// elements; a flat or too short profile gives none.
TEST(AdaptiveEdges, PaperTextureAndFlatProfilesGiveNoElements) {
    const Sight sight{"blur of 0.6 module", 3.0, 30, 220, 0.6, 1.0};
    std::vector<double> edges;
    std::vector<float> profile = profileOf(sight, edges);
    constexpr float kTexture = 4.0f;  // grey levels either way, a ripple of 3 samples
    const double margin = 2.0 * sight.samplesPerModule;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const auto x = static_cast<double>(i);
        if (x > edges.front() - margin && x < edges.back() + margin) continue;
        profile[i] += (i / 3) % 2 == 0 ? kTexture : -kTexture;
    }
    AdaptiveEdges detector;
    ElementList elements;
    std::vector<double> starts;
    ASSERT_TRUE(detector.extract(profile, false, elements, starts));
    EXPECT_EQ(elements.count(), kModules.size() + 2);

    EXPECT_FALSE(detector.extract(std::vector<float>(200, 180.0f), false, elements, starts));
    EXPECT_FALSE(detector.extract(std::vector<float>{10.0f, 200.0f}, false, elements, starts));
    EXPECT_FALSE(detector.extract(std::vector<float>{}, false, elements, starts));
}

}  // namespace
}  // namespace vantry
