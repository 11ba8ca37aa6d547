#include "engine/thorough/code128_grid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/symbologies/code128_table.h"
#include "engine/thorough/end_bars.h"

namespace vantry {
namespace {

constexpr std::uint32_t kCharacterModules = kCode128ModulesPerCharacter;
static_assert(kCharacterModules <= kMostPatternModules);

// A character's eleven modules as bits, the first module in bit 10, a bar set.
using CharacterBits = std::uint16_t;

constexpr CharacterBits bitsOf(std::uint32_t pattern) {
    CharacterBits bits = 0;
    bool bar = true;
    for (const std::uint8_t width : patternModules(pattern)) {
        for (std::uint8_t j = 0; j < width; ++j) bits = static_cast<CharacterBits>((bits << 1) | (bar ? 1 : 0));
        bar = !bar;
    }
    return bits;
}

// The modules of every character a symbol holds before its stop (data and
// check values, and the three starts), indexed by symbol value.
constexpr std::uint32_t kCharacterValues = kCode128StartC + 1;
constexpr std::array<CharacterBits, kCharacterValues> buildCharacterBits() {
    std::array<CharacterBits, kCharacterValues> bits{};
    for (std::uint32_t v = 0; v < kCharacterValues; ++v) bits[v] = bitsOf(kCode128Patterns[v]);
    return bits;
}
constexpr std::array<CharacterBits, kCharacterValues> kCharacterBits = buildCharacterBits();

// The stop's thirteen modules, the first in bit 12.
constexpr std::uint32_t kStopBits =
    (std::uint32_t{bitsOf(kCode128Patterns[kCode128Stop])} << kCode128StopFinalBarModules) |
    ((1u << kCode128StopFinalBarModules) - 1);

// The modules all three starts share: where the start is known before it is read.
constexpr std::uint16_t startAgreement() {
    std::uint16_t same = 0;
    for (std::uint32_t m = 0; m < kCharacterModules; ++m) {
        const bool a = patternBar(kCharacterBits[kCode128StartA], kCharacterModules, m);
        if (a == patternBar(kCharacterBits[kCode128StartB], kCharacterModules, m) &&
            a == patternBar(kCharacterBits[kCode128StartC], kCharacterModules, m)) {
            same = static_cast<std::uint16_t>(same | (1u << (kCharacterModules - 1 - m)));
        }
    }
    return same;
}
constexpr std::uint16_t kStartKnown = startAgreement();

// Every character begins with a bar and ends with a space; the starts agree
// on their first six modules (2 1 1 then at least two of space) and their
// last two.
static_assert(std::all_of(kCharacterBits.begin(), kCharacterBits.end(), [](CharacterBits b) {
    return patternBar(b, kCharacterModules, 0) && !patternBar(b, kCharacterModules, kCharacterModules - 1);
}));
static_assert(kStartKnown == 0b11111100011);
static_assert(kStopBits == 0b1100011101011);

// A symbol holds a start, at least one data character and the check
// character before its stop.
constexpr std::uint32_t kMinCharacters = 3;
constexpr std::uint32_t kElementsPerCharacter = kCode128ElementsPerCharacter;
constexpr std::uint32_t kStopElements = kElementsPerCharacter + 1;

constexpr std::uint32_t symbolModules(std::uint32_t characters) {
    return characters * kCharacterModules + kCode128StopModules;
}
constexpr std::uint32_t symbolElements(std::uint32_t characters) {
    return characters * kElementsPerCharacter + kStopElements;
}

// End patterns take in this many modules of quiet zone beyond the edge.
constexpr std::int32_t kEndQuietModules = 3;
// Both ends of a symbol are bars of two modules (the start's first, the
// stop's last), which blur may thin by up to half a module or merge with
// the narrow elements beside them into a bar of up to five.
constexpr double kEndBarModules = 2.0;
constexpr double kLeastEndBarModules = kEndBarModules - 0.5;
constexpr double kMostEndBarModules = kEndBarModules + 3.0;
// A symbol's ends are fitted to the module widths their end bars allow (and
// no narrower than kMinModuleSamples), a coarse step apart (as a ratio), at
// the end bar's edge; then finely around the best: first the edge, up to
// half a module either side, where blur and thresholds may have put it,
// then the module width.
constexpr double kCoarseRatio = 1.1;
constexpr std::int32_t kFineSteps = 2;
constexpr double kFineRatio = 0.03;
constexpr std::int32_t kShiftSteps = 4;
constexpr double kFineShift = 0.125;
static_assert(kFineSteps * kFineRatio >= 0.5 * (kCoarseRatio - 1.0));
static_assert(kShiftSteps * kFineShift == 0.5);
// Both ends must follow their patterns at least this closely, at module
// widths this close (as a share of the wider), for a grid to be fitted
// between them; the character counts tried are those whose module width
// lies this close to the ends' mean. An end whose coarse search finds no
// fit this close is not searched finely.
constexpr double kMinEndFit = 0.8;
constexpr double kMinCoarseEndFit = 0.65;
constexpr double kEndAgreement = 0.2;
constexpr double kCountTolerance = 0.1;

// The pattern of the modules window[i] (their light, kUnknownLight where a
// character decides), the edge lying before module edgeAt; mirrored, as the
// profile meets it read backwards.
Code128Grid::EndPattern endPattern(const std::vector<double>& window, std::int32_t edgeAt, bool mirrored) {
    const auto n = static_cast<std::int32_t>(window.size());
    const auto lightAt = [&](std::int32_t i) {
        return i >= 0 && i < n ? window[static_cast<std::size_t>(i)] : kUnknownLight;
    };
    std::vector<double> blurred(window.size());
    blurModules(blurWeights(kFitBlur), static_cast<std::uint32_t>(n), lightAt, blurred.data());
    std::vector<double> centres;
    std::vector<double> light;
    for (std::int32_t i = 0; i < n; ++i) {
        if (window[static_cast<std::size_t>(i)] == kUnknownLight) continue;
        const double centre = i + 0.5 - edgeAt;
        centres.push_back(mirrored ? -centre : centre);
        light.push_back(blurred[static_cast<std::size_t>(i)]);
    }
    return Code128Grid::EndPattern(std::move(centres), std::move(light));
}

// The quiet zone and the start's modules the three starts share.
std::vector<double> startWindow() {
    std::vector<double> window(kEndQuietModules, kSpaceLight);
    for (std::uint32_t m = 0; m < kCharacterModules; ++m) {
        const bool known = patternBar(kStartKnown, kCharacterModules, m);
        const bool bar = patternBar(kCharacterBits[kCode128StartA], kCharacterModules, m);
        window.push_back(known ? (bar ? kBarLight : kSpaceLight) : kUnknownLight);
    }
    return window;
}

// The check character's last module (a space), the stop and the quiet zone.
std::vector<double> stopWindow() {
    std::vector<double> window{kSpaceLight};
    for (std::uint32_t m = 0; m < kCode128StopModules; ++m) {
        window.push_back(patternBar(kStopBits, kCode128StopModules, m) ? kBarLight : kSpaceLight);
    }
    window.insert(window.end(), kEndQuietModules, kSpaceLight);
    return window;
}

constexpr std::int32_t kStopEdgeAt = 1 + static_cast<std::int32_t>(kCode128StopModules);

}  // namespace

Code128Grid::Code128Grid()
    : weights_(patternWeights()),
      startAtFirst_(endPattern(startWindow(), kEndQuietModules, false)),
      stopAtLast_(endPattern(stopWindow(), kStopEdgeAt, false)),
      stopAtFirst_(endPattern(stopWindow(), kStopEdgeAt, true)),
      startAtLast_(endPattern(startWindow(), kEndQuietModules, true)) {}

// The module width and the edge near `edge` at which the pattern fits best,
// for an end bar of width barWidth (in samples).
Code128Grid::EndFit Code128Grid::fitEnd(const EndPattern& pattern, double edge, double barWidth) {
    EndFit best;
    best.fit = -2.0;
    const double largest = barWidth / kLeastEndBarModules;
    for (double m = std::max(kMinModuleSamples, barWidth / kMostEndBarModules); m <= largest; m *= kCoarseRatio) {
        const double f = fit_.patternFit(pattern, edge, m);
        if (f > best.fit) best = {f, m, edge};
    }
    if (best.fit < kMinCoarseEndFit) return best;
    const EndFit coarse = best;
    for (std::int32_t j = -kShiftSteps; j <= kShiftSteps; ++j) {
        const double at = coarse.edge + j * kFineShift * coarse.module;
        const double f = fit_.patternFit(pattern, at, coarse.module);
        if (f > best.fit) best = {f, coarse.module, at};
    }
    const EndFit shifted = best;
    for (std::int32_t i = -kFineSteps; i <= kFineSteps; ++i) {
        const double m = shifted.module * (1.0 + i * kFineRatio);
        const double f = fit_.patternFit(pattern, shifted.edge, m);
        if (f > best.fit) best = {f, m, shifted.edge};
    }
    return best;
}

bool Code128Grid::read(const std::vector<float>& profile, const std::vector<double>& starts, bool inverted,
                       bool openStart, bool openEnd, GridReading& reading) {
    if (starts.size() < 4 || profile.size() < 4) return false;
    fit_.setProfile(profile, inverted);
    findEndBars(starts, openStart, openEnd, firstBars_, lastBars_);
    if (firstBars_.empty() || lastBars_.empty()) return false;
    // Each end bar's fit to the end patterns, once: the pairs share them.
    // The last bars are fitted only for the ways some first bar fits, and
    // only when they lie after it.
    const auto width = [&](std::size_t i) { return starts[i + 1] - starts[i]; };
    std::array<std::size_t, 2> earliest = {starts.size(), starts.size()};  // the first fitting first bar, per way
    firstFits_.resize(firstBars_.size());
    for (std::size_t i = 0; i < firstBars_.size(); ++i) {
        const double edge = starts[firstBars_[i]];
        const double bar = width(firstBars_[i]);
        firstFits_[i] = {fitEnd(startAtFirst_, edge, bar), fitEnd(stopAtFirst_, edge, bar)};
        for (std::size_t way = 0; way < 2; ++way) {
            if (firstFits_[i][way].fit >= kMinEndFit) earliest[way] = std::min(earliest[way], firstBars_[i]);
        }
    }
    if (earliest[0] == starts.size() && earliest[1] == starts.size()) return false;
    lastFits_.resize(lastBars_.size());
    for (std::size_t j = 0; j < lastBars_.size(); ++j) {
        const double edge = starts[lastBars_[j] + 1];
        const double bar = width(lastBars_[j]);
        lastFits_[j] = {};
        if (lastBars_[j] > earliest[0]) lastFits_[j][0] = fitEnd(stopAtLast_, edge, bar);
        if (lastBars_[j] > earliest[1]) lastFits_[j][1] = fitEnd(startAtLast_, edge, bar);
    }
    for (std::size_t i = 0; i < firstBars_.size(); ++i) {
        for (std::size_t j = 0; j < lastBars_.size(); ++j) {
            if (lastBars_[j] <= firstBars_[i]) continue;
            for (const bool reversedSymbol : {false, true}) {
                const EndFit& a = firstFits_[i][reversedSymbol ? 1 : 0];
                const EndFit& b = lastFits_[j][reversedSymbol ? 1 : 0];
                if (a.fit < kMinEndFit || b.fit < kMinEndFit) continue;
                if (std::fabs(a.module - b.module) > kEndAgreement * std::max(a.module, b.module)) continue;
                if (readPair(starts, firstBars_[i], lastBars_[j], reversedSymbol, a, b, openStart, openEnd,
                             reading)) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Reads a symbol lying one way between two end bars whose ends fit their
// patterns (at the edges and module widths atFirst and atLast tell): for
// each character count whose module width lies near the ends' mean.
bool Code128Grid::readPair(const std::vector<double>& starts, std::size_t first, std::size_t last, bool reversedSymbol,
                           const EndFit& atFirst, const EndFit& atLast, bool openStart, bool openEnd,
                           GridReading& reading) {
    const double moduleWidth = 0.5 * (atFirst.module + atLast.module);
    const double span = atLast.edge - atFirst.edge;
    const auto countAt = [&](double module) {
        return (span / module - kCode128StopModules) / kCharacterModules;
    };
    const double fewest = std::ceil(countAt(moduleWidth * (1.0 + kCountTolerance)));
    const double most = std::floor(countAt(moduleWidth * (1.0 - kCountTolerance)));
    if (most < kMinCharacters) return false;
    for (auto n = static_cast<std::uint32_t>(std::max<double>(fewest, kMinCharacters));
         n <= static_cast<std::uint32_t>(most); ++n) {
        double module = 0.0;
        if (!plausibleSpan(starts, first, last, symbolModules(n), symbolElements(n), openStart, openEnd, module)) {
            continue;
        }
        if (readBetween(n, reversedSymbol, atFirst.edge, atLast.edge, reading)) return true;
    }
    return false;
}

bool Code128Grid::readBetween(std::uint32_t characters, bool reversedSymbol, double start, double end,
                              GridReading& reading) {
    const std::uint32_t modules = symbolModules(characters);
    double worst = 0.0;
    bool read = false;
    listKnownModules(characters, reversedSymbol);
    if (!fit_.fit(modules, start, end)) return false;
    fit_.sample(start, (end - start) / modules, modules);
    if (fit_.sampledFit() < kMinGridFit) return false;
    for (const BlurWeights& blur : weights_) {
        double triedWorst = 0.0;
        if (readCharacters(characters, reversedSymbol, blur, triedBars_, triedWorst) && (!read || triedWorst > worst)) {
            read = true;
            worst = triedWorst;
            bars_ = triedBars_;
        }
    }
    if (!read) return false;
    // Drawn in the profile's order: a symbol read backwards is drawn backwards.
    if (reversedSymbol) std::reverse(bars_.begin(), bars_.end());
    drawModules(bars_, reading.elements);
    reading.start = start;
    reading.end = end;
    reading.misfit = 1.0 - worst;
    return true;
}

// Fills lightOf_ with the light each module of a symbol of this many
// characters before its stop shows, in symbol order: kBarLight, kSpaceLight,
// or kUnknownLight where the characters decide.
void Code128Grid::markKnownModules(std::uint32_t characters) {
    const std::uint32_t modules = symbolModules(characters);
    lightOf_.assign(modules, kUnknownLight);
    const auto lightOf = [](bool bar) { return bar ? kBarLight : kSpaceLight; };
    for (std::uint32_t m = 0; m < kCharacterModules; ++m) {
        if (patternBar(kStartKnown, kCharacterModules, m)) {
            lightOf_[m] = lightOf(patternBar(kCharacterBits[kCode128StartA], kCharacterModules, m));
        }
    }
    for (std::uint32_t c = 1; c < characters; ++c) {
        lightOf_[c * kCharacterModules] = kBarLight;
        lightOf_[c * kCharacterModules + kCharacterModules - 1] = kSpaceLight;
    }
    const std::uint32_t stop = characters * kCharacterModules;
    for (std::uint32_t m = 0; m < kCode128StopModules; ++m) {
        lightOf_[stop + m] = lightOf(patternBar(kStopBits, kCode128StopModules, m));
    }
}

// The known modules depend on the character count and the way the symbol
// lies alone, so a list made for the same ones is kept.
void Code128Grid::listKnownModules(std::uint32_t characters, bool reversedSymbol) {
    if (listedCharacters_ == characters && listedReversed_ == reversedSymbol) return;
    listedCharacters_ = characters;
    listedReversed_ = reversedSymbol;
    markKnownModules(characters);
    fit_.listKnown(lightOf_, reversedSymbol);
}

// Reads the characters before the stop from the sampled modules (in reverse
// when reversed is set) as a blur of this width would show them; bars
// receives every module of the symbol in its own order, and worst the lowest
// correlation of a character with its pattern. Characters are read from the
// start, each compared with its patterns next to the modules already read
// before it and the known ones after it, since blur mixes neighbouring
// modules. The first must be a start; the others may be any data or check value.
bool Code128Grid::readCharacters(std::uint32_t characters, bool reversedSymbol, const BlurWeights& kernel,
                                 std::vector<std::uint8_t>& bars, double& worst) {
    ordered_.assign(fit_.modules().begin(), fit_.modules().end());
    if (reversedSymbol) std::reverse(ordered_.begin(), ordered_.end());
    markKnownModules(characters);
    std::vector<double>& light = lightOf_;
    worst = 1.0;
    for (std::uint32_t c = 0; c < characters; ++c) {
        const std::uint32_t at = c * kCharacterModules;
        PatternMatch match(kernel, ordered_.data(), light, at, kCharacterModules);
        const std::uint32_t from = c == 0 ? kCode128StartA : 0;
        const std::uint32_t to = c == 0 ? kCode128StartC + 1 : kCode128StartA;
        for (std::uint32_t v = from; v < to; ++v) match.consider(kCharacterBits[v]);
        if (!match.clear()) return false;
        worst = std::min(worst, match.best());
        match.write(light);
    }
    bars.resize(light.size());
    for (std::size_t m = 0; m < light.size(); ++m) bars[m] = light[m] == kBarLight ? 1 : 0;
    return true;
}

}  // namespace vantry
