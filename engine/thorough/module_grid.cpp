#include "engine/thorough/module_grid.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/thorough/end_bars.h"

namespace vantry {

using namespace ean_grid;
static_assert(kDigitModules <= kMostPatternModules);

// Over 95 modules perspective moves the middle by a module or two.
constexpr std::uint32_t kBentSymbologies = SYM_EAN13 | SYM_UPCA;
// Under heavy blur the known modules are modelled under this blur
// (standard deviation, in modules), and a grid is read only when they
// follow it at least this closely.
constexpr double kHeavyFitBlur = 1.2;
constexpr double kMinHeavyGridFit = 0.3;
// Of a line's EAN-13/UPC-A grids fitted so, this many (the best fitted)
// are read: the reading is dear, and a symbol's grid fits better than
// those of its neighbouring end bars.
constexpr std::size_t kHeavyBlurGrids = 1;
// Spans between end bars are ranked by GridFit's first look (this good at
// least) and only the best few fitted: on print and texture a line holds
// many spans, and a fit costs several first looks.
constexpr double kMinHeavyFirstLook = 0.3;
constexpr std::size_t kHeavyFittedSpans = 2;
// An end guard of single-module bars fades under heavy blur, and the edges
// may end the symbol at the digit before it: the grid's end is also
// searched this many modules further out (GridFit searches a module and a
// half either way of where it starts), where the light beyond leaves this
// much quiet zone.
constexpr double kHeavyEndShift = 3.0;
constexpr double kHeavyQuietModules = 5.0;
// Heavy blur leaves a symbol's known modules too faint to place its ends to
// better than a module or so (more so with the light falling across it),
// and a grid a module in at an end still finds a reading whose check digit
// holds, its outer digits bent to the shifted light (a UPC-A out of focus
// read ...0694 for ...0625). So the ends are placed with the digits: the grids with
// either end moved by these many modules are looked at too, and the one
// whose first look's best reading leaves least of the light unexplained is
// read.
constexpr std::uint32_t kEndsPlacedByLookSymbologies = SYM_EAN8 | SYM_EAN13 | SYM_UPCA;
constexpr std::array<double, 5> kEndNudges = {-2.0, -1.0, 0.0, 1.0, 2.0};
// An EAN-8's 67 modules span as much as an EAN-13's or UPC-A's 95 of 67/95
// the width, and under heavy blur the one's light may pass for the other's:
// an EAN-8 read is kept only where it explains the light better.
constexpr std::uint32_t kOutscaledSymbologies = SYM_EAN8;

ModuleGrid::ModuleGrid() : heavyFit_(kHeavyFitBlur), digitWeights_(patternWeights()) {}

bool ModuleGrid::read(const std::vector<float>& profile, const std::vector<double>& starts,
                      const GridReadOptions& options, GridReading& reading) {
    if (starts.size() < 4 || profile.size() < 4) return false;
    fit_.setProfile(profile, options.inverted);
    findEndBars(starts, options.openStart, options.openEnd, firstBars_, lastBars_);
    for (const Layout& layout : kLayouts) {
        if ((options.mask & layout.symbologies) == 0) continue;
        for (const std::size_t first : firstBars_) {
            for (const std::size_t last : lastBars_) {
                double module = 0.0;
                if (!plausibleSpan(starts, first, last, layout.modules, layout.elements, options.openStart,
                                   options.openEnd, module)) {
                    continue;
                }
                if (readBetween(layout, starts[first], starts[last + 1], reading)) return true;
            }
        }
    }
    return false;
}

// Reads an EAN-13, UPC-A or EAN-8 blurred too heavily for its digits to be
// matched one by one: grids fitted between end bars as heavy blur shows the
// known modules, the best read with all their digits chosen together. The
// longer layout first, as read does: a shorter symbol's quiet zones never
// lie inside a longer one, but a longer one's halves may pass for one.
bool ModuleGrid::readHeavyBlur(const std::vector<float>& profile, const std::vector<double>& starts,
                               const GridReadOptions& options, GridReading& reading) {
    const std::uint32_t mask = options.mask & kHeavyBlurSymbologies;
    if (mask == 0 || starts.size() < 4 || profile.size() < 4) return false;
    findEndBars(starts, options.openStart, options.openEnd, firstBars_, lastBars_);
    heavyProfileSet_ = false;
    for (const Layout& layout : kLayouts) {
        if ((mask & layout.symbologies) == 0) continue;
        if (readHeavyBlurLayout(layout, profile, starts, options, reading)) return true;
    }
    return false;
}

// The known modules of a layout as heavy blur shows them, listed once for
// the layout last read.
void ModuleGrid::listHeavyKnownModules(const Layout& layout) {
    if (heavyListed_ == &layout) return;
    heavyListed_ = &layout;
    markKnownModules(layout);
    heavyFit_.listKnown(lightOf_, false);
    heavyFit_.allowBends((layout.symbologies & kBentSymbologies) != 0);
}

bool ModuleGrid::readHeavyBlurLayout(const Layout& layout, const std::vector<float>& profile,
                                     const std::vector<double>& starts, const GridReadOptions& options,
                                     GridReading& reading) {
    std::size_t kept = 0;
    spans_.clear();
    for (const std::size_t first : firstBars_) {
        for (const std::size_t last : lastBars_) {
            double module = 0.0;
            if (!plausibleBlurredSpan(starts, first, last, layout.modules, layout.elements, options.openStart,
                                      options.openEnd, module)) {
                continue;
            }
            listHeavyKnownModules(layout);
            if (!heavyProfileSet_) {
                heavyFit_.setProfile(profile, options.inverted);
                heavyProfileSet_ = true;
            }
            // A faint end guard lost in the light beyond the end bar: the
            // grid's end is searched further out too, where that light
            // leaves a quiet zone beyond the shift.
            const double before = starts[first] - (first > 0 ? starts[first - 1] : 0.0);
            const double after = last + 2 < starts.size() ? starts[last + 2] - starts[last + 1] : 0.0;
            const double roomNeeded = (kHeavyEndShift + kHeavyQuietModules) * module;
            const bool openBefore = first == 1 && options.openStart;
            const bool openAfter = last + 2 == starts.size() - 1 && options.openEnd;
            // Tried only where the span as the edges give it looks like
            // no symbol, one end at a time.
            const double s = starts[first];
            const double e = starts[last + 1];
            const double look = heavyFit_.firstLook(layout.modules, s, e);
            if (look >= kMinHeavyFirstLook) {
                spans_.push_back({s, e, look, {}});
                continue;
            }
            if (!openBefore && before >= roomNeeded) {
                const double shifted = s - kHeavyEndShift * module;
                const double shiftedLook = heavyFit_.firstLook(layout.modules, shifted, e);
                if (shiftedLook >= kMinHeavyFirstLook) spans_.push_back({shifted, e, shiftedLook, {}});
            }
            if (!openAfter && after >= roomNeeded) {
                const double shifted = e + kHeavyEndShift * module;
                const double shiftedLook = heavyFit_.firstLook(layout.modules, s, shifted);
                if (shiftedLook >= kMinHeavyFirstLook) spans_.push_back({s, shifted, shiftedLook, {}});
            }
        }
    }
    // Only the spans that look most like a symbol are fitted.
    const auto looksBetter = [](const FittedGrid& a, const FittedGrid& b) { return a.fit > b.fit; };
    const std::size_t fitting = std::min(spans_.size(), kHeavyFittedSpans);
    std::partial_sort(spans_.begin(), spans_.begin() + static_cast<std::ptrdiff_t>(fitting), spans_.end(), looksBetter);
    for (std::size_t i = 0; i < fitting; ++i) {
        double s = spans_[i].start;
        double e = spans_[i].end;
        if (!heavyFit_.fit(layout.modules, s, e)) continue;
        heavyFit_.sample(s, (e - s) / layout.modules, layout.modules);
        const double fit = heavyFit_.sampledFit();
        if (fit < kMinHeavyGridFit) continue;
        if (fitted_.size() <= kept) fitted_.resize(kept + 1);
        FittedGrid& grid = fitted_[kept++];
        grid.start = s;
        grid.end = e;
        grid.fit = fit;
        grid.modules.assign(heavyFit_.modules().begin(), heavyFit_.modules().end());
    }
    const auto end = fitted_.begin() + static_cast<std::ptrdiff_t>(kept);
    std::sort(fitted_.begin(), end, [](const FittedGrid& a, const FittedGrid& b) { return a.fit > b.fit; });
    std::vector<std::uint8_t>& bars = triedBars_;
    const double last = static_cast<double>(profile.size()) - 1.0;
    for (std::size_t i = 0; i < std::min(kept, kHeavyBlurGrids); ++i) {
        FittedGrid& grid = fitted_[i];
        // A layout read with its quiet zones is sampled again with them.
        const bool withQuiet = heavyBlurQuietModules(layout) > 0;
        if (withQuiet && !sampleHeavyGrid(layout, grid.start, grid.end, last, grid.modules)) continue;
        const bool endsByLook = (layout.symbologies & kEndsPlacedByLookSymbologies) != 0;
        if (endsByLook && !placeEndsByLook(layout, last, options.mask, grid)) continue;
        double fit = 0.0;
        if (!heavy_.read(layout, grid.modules, options.mask, bars, fit)) continue;
        if ((layout.symbologies & kOutscaledSymbologies) != 0 && longerLayoutExplains(grid, last)) continue;
        drawModules(bars, reading.elements);
        reading.start = grid.start;
        reading.end = grid.end;
        reading.misfit = 1.0 - fit;
        return true;
    }
    return false;
}

// Whether an EAN-13 or UPC-A spanning the grid a reading was just taken
// from explains that light better, less of it left per module than the
// reading left.
bool ModuleGrid::longerLayoutExplains(const FittedGrid& grid, double last) {
    const Layout& longer = kLayouts[0];
    static_assert(kLayouts[0].modules > kLayouts[1].modules && heavyBlurQuietModules(kLayouts[0]) == 0);
    if (!sampleHeavyGrid(longer, grid.start, grid.end, last, nudged_)) return false;
    return heavy_.explainsBetter(longer, nudged_, longer.symbologies, heavy_.noise());
}

// Samples a grid from start to end for the heavy blur reader: its modules,
// and the quiet modules the reader takes with them on either side. False
// where those do not all lie within the profile, whose last sample is last.
bool ModuleGrid::sampleHeavyGrid(const Layout& layout, double start, double end, double last,
                                 std::vector<double>& modules) {
    const double module = (end - start) / layout.modules;
    const std::uint32_t quiet = heavyBlurQuietModules(layout);
    const double from = start - quiet * module;
    if (from < 0.0 || end + quiet * module > last) return false;
    heavyFit_.sample(from, module, layout.modules + 2 * quiet);
    modules.assign(heavyFit_.modules().begin(), heavyFit_.modules().end());
    return true;
}

// Moves a fitted grid's ends to where, a whole module or two either way,
// the heavy blur reader's first look finds its best reading fits best.
// False where the grid as fitted looks like no symbol: on print and texture
// that look fails, and the rest is spared.
bool ModuleGrid::placeEndsByLook(const Layout& layout, double last, std::uint32_t mask, FittedGrid& grid) {
    double best = heavy_.look(layout, grid.modules, mask);
    if (!std::isfinite(best)) return false;
    const double module = (grid.end - grid.start) / layout.modules;
    const double fittedStart = grid.start;
    const double fittedEnd = grid.end;
    for (const double startNudge : kEndNudges) {
        for (const double endNudge : kEndNudges) {
            if (startNudge == 0.0 && endNudge == 0.0) continue;
            const double s = fittedStart + startNudge * module;
            const double e = fittedEnd + endNudge * module;
            if (!sampleHeavyGrid(layout, s, e, last, nudged_)) continue;
            const double look = heavy_.look(layout, nudged_, mask);
            if (look < best) {
                best = look;
                grid.start = s;
                grid.end = e;
                grid.modules.swap(nudged_);
            }
        }
    }
    return true;
}

bool ModuleGrid::readBetween(const Layout& layout, double start, double end, GridReading& reading) {
    std::vector<std::uint8_t> bars;
    double worst = 0.0;
    bool reversedSymbol = false;
    double readStart = start;
    double readEnd = end;
    bool read = false;
    std::vector<std::uint8_t>& tried = triedBars_;
    // A layout whose known modules read the same both ways is fitted once;
    // UPC-E's differ, so its grid is fitted for each way it may lie.
    const bool symmetric = layout.symbologies != SYM_UPCE;
    for (const bool fittedReversed : {false, true}) {
        if (symmetric && fittedReversed) break;
        double s = start;
        double e = end;
        listKnownModules(layout, fittedReversed);
        // Only the long layout bends: over 95 modules perspective moves the
        // middle by a module or two; the short symbols, whose checks are
        // weaker, would find more wrong grids (a UPC-E in a Code 39).
        fit_.allowBends((layout.symbologies & kBentSymbologies) != 0);
        if (!fit_.fit(layout.modules, s, e)) continue;
        fit_.sample(s, (e - s) / layout.modules, layout.modules);
        if (fit_.sampledFit() < kMinGridFit) continue;
        for (const BlurWeights& blur : digitWeights_) {
            for (const bool reversedTry : {false, true}) {
                if (!symmetric && reversedTry != fittedReversed) continue;
                double triedWorst = 0.0;
                if (readDigits(layout, reversedTry, blur, tried, triedWorst) && (!read || triedWorst > worst)) {
                    read = true;
                    worst = triedWorst;
                    reversedSymbol = reversedTry;
                    bars = tried;
                    readStart = s;
                    readEnd = e;
                }
            }
        }
    }
    if (!read) return false;
    start = readStart;
    end = readEnd;
    // Drawn in the profile's order: a symbol read backwards is drawn backwards.
    if (reversedSymbol) std::reverse(bars.begin(), bars.end());
    drawModules(bars, reading.elements);
    reading.start = start;
    reading.end = end;
    reading.misfit = 1.0 - worst;
    return true;
}

// Fills lightOf_ with the light each module of the layout shows in symbol
// order: 1 a space, 0 a bar, one half where the digits decide.
void ModuleGrid::markKnownModules(const Layout& layout) {
    lightOf_.assign(layout.modules, kUnknownLight);
    std::uint32_t at = 0;
    for (std::uint32_t p = 0; p < layout.pieceCount; ++p) {
        const Piece& piece = layout.pieces[p];
        for (std::uint32_t m = 0; m < piece.length; ++m) {
            bool bar = false;
            if (knownBar(piece, m, bar)) lightOf_[at + m] = bar ? kBarLight : kSpaceLight;
        }
        at += piece.length;
    }
}

// The known modules depend on the layout and the way it lies alone, so a
// list made for the same ones is kept.
void ModuleGrid::listKnownModules(const Layout& layout, bool reversedSymbol) {
    if (listedLayout_ == &layout && listedReversed_ == reversedSymbol) return;
    listedLayout_ = &layout;
    listedReversed_ = reversedSymbol;
    markKnownModules(layout);
    fit_.listKnown(lightOf_, reversedSymbol);
}

// Reads the digits of the symbol from modules_ (in reverse when reversed is
// set) as a blur of this width would show them; bars receives every module
// of the symbol in its own order, and worst the lowest correlation of a
// digit with its pattern. Digits are read from the symbol's start, each
// compared with its patterns next to the modules already read before it and
// the known ones after it, since blur mixes neighbouring modules.
bool ModuleGrid::readDigits(const Layout& layout, bool reversedSymbol, const BlurWeights& kernel,
                            std::vector<std::uint8_t>& bars, double& worst) {
    ordered_.assign(fit_.modules().begin(), fit_.modules().end());
    if (reversedSymbol) std::reverse(ordered_.begin(), ordered_.end());
    markKnownModules(layout);
    std::vector<double>& light = lightOf_;
    worst = 1.0;
    std::uint32_t at = 0;
    for (std::uint32_t p = 0; p < layout.pieceCount; ++p) {
        const Piece& piece = layout.pieces[p];
        if (piece.kind == PieceKind::Guard) {
            at += piece.length;
            continue;
        }
        PatternMatch match(kernel, ordered_.data(), light, at, kDigitModules);
        for (const DigitBits a : kSetA) {
            if (piece.kind == PieceKind::RightDigit) {
                match.consider(complement(a));
                continue;
            }
            match.consider(a);
            if (piece.kind == PieceKind::LeftDigit) match.consider(reversed(complement(a)));
        }
        if (!match.clear()) return false;
        worst = std::min(worst, match.best());
        match.write(light);
        at += kDigitModules;
    }
    bars.resize(layout.modules);
    for (std::uint32_t m = 0; m < layout.modules; ++m) bars[m] = light[m] == kBarLight ? 1 : 0;
    return true;
}

}  // namespace vantry
