#include "engine/thorough/module_grid.h"

#include <algorithm>
#include <cmath>

namespace vantry {
namespace {

// A digit's seven modules as bits, the first module in bit 6, a bar set.
using DigitBits = std::uint8_t;
constexpr std::uint32_t kDigitModules = 7;

constexpr DigitBits complement(DigitBits bits) { return static_cast<DigitBits>(~bits & 0x7F); }

constexpr DigitBits reversed(DigitBits bits) {
    DigitBits out = 0;
    for (std::uint32_t i = 0; i < kDigitModules; ++i) {
        if ((bits >> i) & 1) out = static_cast<DigitBits>(out | (1 << (kDigitModules - 1 - i)));
    }
    return out;
}

// Number set A (odd parity) of the left halves; set C of the right halves is
// its complement and set B (even parity) the mirror image of set C.
constexpr std::array<DigitBits, 10> kSetA = {0b0001101, 0b0011001, 0b0010011, 0b0111101, 0b0100011,
                                             0b0110001, 0b0101111, 0b0111011, 0b0110111, 0b0001011};

constexpr bool wellFormed(DigitBits bits) {
    // Two bars and two spaces, starting with a space and ending with a bar.
    std::uint32_t runs = 1;
    for (std::uint32_t i = 1; i < kDigitModules; ++i) runs += ((bits >> i) & 1) != ((bits >> (i - 1)) & 1);
    return runs == 4 && (bits & 0x40) == 0 && (bits & 1) == 1;
}
static_assert(std::all_of(kSetA.begin(), kSetA.end(), wellFormed));
static_assert(std::all_of(kSetA.begin(), kSetA.end(), [](DigitBits b) { return wellFormed(reversed(complement(b))); }));

enum class PieceKind : std::uint8_t { Guard, LeftDigit, OddDigit, RightDigit };

struct Piece {
    PieceKind kind = PieceKind::Guard;
    std::uint8_t bits = 0;    // a guard's modules, the first in the highest of `length` bits
    std::uint8_t length = 0;  // modules
};

constexpr Piece guard(std::uint8_t bits, std::uint8_t length) { return {PieceKind::Guard, bits, length}; }
constexpr Piece kLeft{PieceKind::LeftDigit, 0, kDigitModules};  // set A or B
constexpr Piece kOdd{PieceKind::OddDigit, 0, kDigitModules};    // set A only
constexpr Piece kRight{PieceKind::RightDigit, 0, kDigitModules};
constexpr Piece kEndGuard = guard(0b101, 3);
constexpr Piece kCentreGuard = guard(0b01010, 5);
constexpr Piece kUpceEndGuard = guard(0b010101, 6);

// Modules whose colour is certain: every guard module, and the first and
// last module of every digit.
bool knownBar(const Piece& piece, std::uint32_t module, bool& bar) {
    if (piece.kind == PieceKind::Guard) {
        bar = ((piece.bits >> (piece.length - 1 - module)) & 1) != 0;
        return true;
    }
    if (module != 0 && module != kDigitModules - 1) return false;
    const bool rightHalf = piece.kind == PieceKind::RightDigit;
    bar = (module == 0) == rightHalf;
    return true;
}

// Pearson correlation of x and y over n values; 0 when either is flat.
double correlation(const double* x, const double* y, std::size_t n) {
    double mx = 0.0, my = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= static_cast<double>(n);
    my /= static_cast<double>(n);
    double sxy = 0.0, sxx = 0.0, syy = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    return sxx > 0.0 && syy > 0.0 ? sxy / std::sqrt(sxx * syy) : 0.0;
}

// A module's light is sampled over this central fraction of it: blur
// carries its neighbours' light into its borders first.
constexpr double kCentreFraction = 0.5;
// Digits are compared with their patterns as Gaussian blurs of these
// widths (standard deviations, in modules) would show them, reaching this
// many modules either way; the blur under which the digits fit best is
// taken. The grid is fitted under the middle one, its unknown modules taken
// as half light.
constexpr std::array<double, 4> kBlurs = {0.3, 0.5, 0.7, 0.9};
constexpr double kFitBlur = 0.6;
constexpr std::int32_t kBlurReach = 2;
constexpr double kUnknownLight = 0.5;
using BlurWeights = ModuleGrid::BlurWeights;
static_assert(std::tuple_size_v<BlurWeights> == 2 * kBlurReach + 1);

// The share of module m + k's light in the mean light of module m's centre
// under a Gaussian blur of sigma modules, for k from -kBlurReach to
// kBlurReach: the light of module m + k spread by the blur, averaged over
// the central fraction of module m that is sampled.
BlurWeights blurWeights(double sigma) {
    constexpr int kPoints = 9;
    BlurWeights weights{};
    double total = 0.0;
    for (std::int32_t k = -kBlurReach; k <= kBlurReach; ++k) {
        double sum = 0.0;
        for (int p = 0; p < kPoints; ++p) {
            const double x = kCentreFraction * ((p + 0.5) / kPoints - 0.5);
            const double scale = 1.0 / (sigma * std::sqrt(2.0));
            sum += 0.5 * (std::erf((k + 0.5 - x) * scale) - std::erf((k - 0.5 - x) * scale));
        }
        weights[static_cast<std::size_t>(k + kBlurReach)] = sum / kPoints;
        total += sum / kPoints;
    }
    for (double& w : weights) w /= total;
    return weights;
}
// A symbol's end bar follows (precedes) a light element at least this many
// times wider than the median of the next five elements: blur merges the
// end guard with the digit beside it into one wide bar.
constexpr double kEndContrast = 2.0;
constexpr std::size_t kEndNeighbours = 5;
// Quiet zones of at least this many modules, unless cut by the image border.
constexpr double kQuietModules = 5.0;
// No element of a symbol, merged by blur with its neighbours, spans more
// modules than this (a guard and the bars of a digit or two beside it); the
// gaps between words of print do.
constexpr double kMaxElementModules = 12.0;
// Modules narrower than this many samples are not resolved by the sampling.
constexpr double kMinModuleSamples = 1.2;
// The grid's ends are searched this far either way, in modules, in steps
// of this fraction of a module: blur moves the end bars' edges, and a faint
// narrow end bar may not be found at all.
constexpr double kEndSearch = 1.5;
constexpr double kCoarseStep = 0.5;
constexpr double kFineStep = 0.125;
// The known modules must follow the grid at least this closely, and
// this closely already on the coarse search for the fine one to be made.
constexpr double kMinGridFit = 0.6;
constexpr double kMinCoarseFit = 0.45;
// The coarse search's offsets, kCoarsePoints for each end, the odd ones
// (half a module off a whole one: -1.5, -0.5, 0.5, 1.5) looked at first.
// A pair of end bars whose known modules follow none of those sixteen
// grids even this closely is no symbol, and the rest of the search is
// spared: about nine pairs in ten on print and texture, where a real
// symbol's best first look is 0.44 or better even blurred and turned.
constexpr std::size_t kCoarsePoints = 7;
static_assert(kCoarsePoints == static_cast<std::size_t>(2.0 * kEndSearch / kCoarseStep) + 1);
constexpr double kMinFirstLookFit = 0.3;
static_assert(kMinFirstLookFit < kMinCoarseFit);
// A digit is taken when its pattern correlates with its modules at least
// this well and better than every other digit's pattern by this margin.
constexpr double kMinDigitCorrelation = 0.7;
constexpr double kMinDigitMargin = 0.04;
// Width units per module and quiet-zone modules of the drawn symbol.
constexpr std::uint32_t kUnitsPerModule = 32;
constexpr std::uint32_t kDrawnQuietModules = 10;

// The light of module j of a symbol, the quiet zone's beyond its ends.
double lightOfModule(const std::vector<double>& light, std::int64_t j) {
    constexpr double kQuietLight = 1.0;
    return j >= 0 && j < static_cast<std::int64_t>(light.size()) ? light[static_cast<std::size_t>(j)] : kQuietLight;
}

double widestBetween(const std::vector<double>& starts, std::size_t first, std::size_t last) {
    double widest = 0.0;
    for (std::size_t i = first; i <= last; ++i) widest = std::max(widest, starts[i + 1] - starts[i]);
    return widest;
}

}  // namespace

struct ModuleGrid::Layout {
    std::uint32_t symbologies = 0;
    std::uint32_t modules = 0;
    std::uint32_t elements = 0;  // bars and spaces from the first bar to the last
    std::uint32_t pieceCount = 0;
    std::array<Piece, 15> pieces{};
};

namespace {

constexpr std::uint32_t moduleCount(const std::array<Piece, 15>& pieces, std::uint32_t count) {
    std::uint32_t total = 0;
    for (std::uint32_t i = 0; i < count; ++i) total += pieces[i].length;
    return total;
}

}  // namespace

namespace {

// Blur merges narrow elements, so a symbol shows at most its own number of
// elements (a few more where noise splits one) and at least this fraction.
constexpr std::uint32_t kExtraElements = 4;
constexpr std::uint32_t kMergedElementsDivisor = 3;

constexpr bool plausibleElementCount(const ModuleGrid::Layout& layout, std::size_t count) {
    return count <= layout.elements + kExtraElements && count * kMergedElementsDivisor >= layout.elements;
}

constexpr std::array<Piece, 15> kEan13Pieces = {kEndGuard, kLeft,  kLeft,  kLeft,  kLeft,
                                                       kLeft,     kLeft,  kCentreGuard, kRight, kRight,
                                                       kRight,    kRight, kRight, kRight, kEndGuard};
constexpr std::array<Piece, 15> kEan8Pieces = {kEndGuard, kOdd,   kOdd,   kOdd,    kOdd,
                                                      kCentreGuard, kRight, kRight, kRight, kRight,
                                                      kEndGuard};
constexpr std::array<Piece, 15> kUpcePieces = {kEndGuard, kLeft, kLeft, kLeft, kLeft, kLeft, kLeft,
                                                      kUpceEndGuard};
static_assert(moduleCount(kEan13Pieces, 15) == 95);
static_assert(moduleCount(kEan8Pieces, 11) == 67);
static_assert(moduleCount(kUpcePieces, 8) == 51);

}  // namespace

ModuleGrid::ModuleGrid() : fitWeights_(blurWeights(kFitBlur)) {
    static_assert(std::tuple_size_v<decltype(digitWeights_)> == kBlurs.size());
    for (std::size_t i = 0; i < kBlurs.size(); ++i) digitWeights_[i] = blurWeights(kBlurs[i]);
}

bool ModuleGrid::read(const std::vector<float>& profile, const std::vector<double>& starts, bool inverted,
                      std::uint32_t mask, bool openStart, bool openEnd, GridReading& reading) {
    // Longest first: a shorter layout's quiet zones never lie inside a longer symbol.
    static constexpr std::array<Layout, 3> kLayouts = {{
        {SYM_EAN13 | SYM_UPCA, 95, 59, 15, kEan13Pieces},
        {SYM_EAN8, 67, 43, 11, kEan8Pieces},
        {SYM_UPCE, 51, 33, 8, kUpcePieces},
    }};
    if (starts.size() < 4 || profile.size() < 4) return false;
    light_.resize(profile.size());
    for (std::size_t i = 0; i < profile.size(); ++i) light_[i] = inverted ? 255.0f - profile[i] : profile[i];
    integral_.resize(light_.size());
    integral_[0] = 0.0;
    for (std::size_t i = 1; i < light_.size(); ++i) integral_[i] = integral_[i - 1] + 0.5 * (light_[i - 1] + light_[i]);

    // Element i spans starts[i] to starts[i + 1]; bars are the odd ones.
    const std::size_t elements = starts.size() - 1;
    const auto width = [&](std::size_t i) { return starts[i + 1] - starts[i]; };
    std::vector<std::size_t>& firstBars = firstBars_;
    std::vector<std::size_t>& lastBars = lastBars_;
    firstBars.clear();
    lastBars.clear();
    // The median of up to kEndNeighbours elements from index from, stepping by step.
    const auto typicalWidth = [&](std::size_t from, std::ptrdiff_t step) {
        std::array<double, kEndNeighbours> near{};
        std::size_t n = 0;
        for (auto k = static_cast<std::ptrdiff_t>(from);
             n < kEndNeighbours && k >= 0 && k < static_cast<std::ptrdiff_t>(elements); k += step) {
            near[n++] = width(static_cast<std::size_t>(k));
        }
        std::sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(n));
        return n == 0 ? 0.0 : near[n / 2];
    };
    for (std::size_t i = 1; i + 1 < elements; i += 2) {
        if (width(i - 1) >= kEndContrast * typicalWidth(i, 1)) firstBars.push_back(i);
        if (width(i + 1) >= kEndContrast * typicalWidth(i, -1)) lastBars.push_back(i);
    }
    for (const Layout& layout : kLayouts) {
        if ((mask & layout.symbologies) == 0) continue;
        for (const std::size_t first : firstBars) {
            for (const std::size_t last : lastBars) {
                if (last <= first || !plausibleElementCount(layout, last - first + 1)) continue;
                const double start = starts[first];
                const double end = starts[last + 1];
                const double module = (end - start) / layout.modules;
                if (module < kMinModuleSamples) continue;
                const bool quietBefore = (first == 1 && openStart) || width(first - 1) >= kQuietModules * module;
                const bool quietAfter = (last + 2 == elements && openEnd) || width(last + 1) >= kQuietModules * module;
                if (!quietBefore || !quietAfter) continue;
                if (widestBetween(starts, first, last) > kMaxElementModules * module) continue;
                if (readBetween(layout, start, end, reading)) return true;
            }
        }
    }
    return false;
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
        if (!fitGrid(layout, fittedReversed, s, e)) continue;
        sampleModules(s, (e - s) / layout.modules, layout.modules);
        if (sampledFit() < kMinGridFit) continue;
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
    ElementList& out = reading.elements;
    out.clear();
    out.push(Element{kDrawnQuietModules * kUnitsPerModule, 0, 0});
    std::uint32_t run = 0;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        ++run;
        if (i + 1 == bars.size() || bars[i + 1] != bars[i]) {
            out.push(Element{run * kUnitsPerModule, 0, 0});
            run = 0;
        }
    }
    out.push(Element{kDrawnQuietModules * kUnitsPerModule, 0, 0});
    reading.start = start;
    reading.end = end;
    reading.misfit = 1.0 - worst;
    return true;
}

// Moves the grid's ends to where the known modules fit best: the symbol's
// start and its length searched together, coarsely over the whole range and
// then finely around the best, since a wrong start with the right end shifts
// the middle by half as much and fits almost as badly as both wrong. False
// when the first look at the coarse offsets finds nothing like a symbol.
bool ModuleGrid::fitGrid(const Layout& layout, bool reversedSymbol, double& start, double& end) {
    listKnownModules(layout, reversedSymbol);
    const double module = (end - start) / layout.modules;
    const double reach = (kEndSearch + 1.0) * module;
    boxProfile(kCentreFraction * module, start - reach, end + reach);

    std::array<double, kCoarsePoints * kCoarsePoints> coarse{};
    const auto offset = [](std::size_t i) { return -kEndSearch + static_cast<double>(i) * kCoarseStep; };
    const auto fitAt = [&](std::size_t i, std::size_t j) {
        return knownModulesFit(layout, start + offset(i) * module, end + offset(j) * module);
    };
    double firstLook = -2.0;
    for (std::size_t i = 0; i < kCoarsePoints; i += 2) {
        for (std::size_t j = 0; j < kCoarsePoints; j += 2) {
            coarse[i * kCoarsePoints + j] = fitAt(i, j);
            firstLook = std::max(firstLook, coarse[i * kCoarsePoints + j]);
        }
    }
    if (firstLook < kMinFirstLookFit) return false;
    double bestFit = -2.0;
    double bestStart = start;
    double bestEnd = end;
    for (std::size_t i = 0; i < kCoarsePoints; ++i) {
        for (std::size_t j = 0; j < kCoarsePoints; ++j) {
            const bool looked = i % 2 == 0 && j % 2 == 0;
            const double fit = looked ? coarse[i * kCoarsePoints + j] : fitAt(i, j);
            if (fit > bestFit) {
                bestFit = fit;
                bestStart = start + offset(i) * module;
                bestEnd = end + offset(j) * module;
            }
        }
    }
    // A span whose best coarse fit is far from good gets no fine search;
    // otherwise the best lies within half a coarse step of a coarse point.
    if (bestFit >= kMinCoarseFit) {
        const double fromStart = bestStart;
        const double fromEnd = bestEnd;
        const double range = 0.5 * kCoarseStep;
        for (double ds = -range; ds <= range + 1e-9; ds += kFineStep) {
            for (double de = -range; de <= range + 1e-9; de += kFineStep) {
                const double s = fromStart + ds * module;
                const double e = fromEnd + de * module;
                const double fit = knownModulesFit(layout, s, e);
                if (fit > bestFit) {
                    bestFit = fit;
                    bestStart = s;
                    bestEnd = e;
                }
            }
        }
    }
    start = bestStart;
    end = bestEnd;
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
            if (knownBar(piece, m, bar)) lightOf_[at + m] = bar ? 0.0 : 1.0;
        }
        at += piece.length;
    }
}

// The modules whose colour any symbol of the layout shows, and the light
// they show under a middling blur, whatever the unknown modules beside them;
// numbered from the profile's start, where a reversed symbol ends. They
// depend on the layout and the way it lies alone, so a list made for the
// same ones is kept.
void ModuleGrid::listKnownModules(const Layout& layout, bool reversedSymbol) {
    if (listedLayout_ == &layout && listedReversed_ == reversedSymbol) return;
    listedLayout_ = &layout;
    listedReversed_ = reversedSymbol;
    knownAt_.clear();
    knownLight_.clear();
    markKnownModules(layout);
    const std::vector<double>& light = lightOf_;
    for (std::uint32_t m = 0; m < layout.modules; ++m) {
        if (light[m] != kUnknownLight) knownAt_.push_back(m);
    }
    for (const std::uint32_t m : knownAt_) {
        double e = 0.0;
        for (std::int32_t k = -kBlurReach; k <= kBlurReach; ++k) {
            e += fitWeights_[static_cast<std::size_t>(k + kBlurReach)] * lightOfModule(light, static_cast<std::int64_t>(m) + k);
        }
        knownLight_.push_back(e);
    }
    if (reversedSymbol) {
        for (std::uint32_t& m : knownAt_) m = layout.modules - 1 - m;
    }
    knownCentres_.resize(knownAt_.size());
    for (std::size_t i = 0; i < knownAt_.size(); ++i) knownCentres_[i] = knownAt_[i] + 0.5;
    knownMean_ = 0.0;
    for (const double l : knownLight_) knownMean_ += l;
    knownMean_ /= static_cast<double>(knownLight_.size());
    knownSpread_ = 0.0;
    for (const double l : knownLight_) knownSpread_ += (l - knownMean_) * (l - knownMean_);
}

// How well the known modules follow a grid, their light looked up in the
// boxed profile: the grid's module width changes by a few hundredths while
// it is fitted, too little to change what the central part of a module sees.
double ModuleGrid::knownModulesFit(const Layout& layout, double start, double end) const {
    // One pass: Pearson's correlation from running sums, the known lights'
    // mean and spread taken once per layout.
    const double module = (end - start) / layout.modules;
    const double* boxed = boxed_.data();
    const double last = static_cast<double>(boxed_.size() - 1);
    const double* centres = knownCentres_.data();
    const double* known = knownLight_.data();
    const std::size_t count = knownCentres_.size();
    double sx = 0.0, sxx = 0.0, sxy = 0.0;
    // Rounded products and sums keep their operands' order, so with a
    // positive module the centres lie between the first and the last
    // known module's; when both lie inside the profile with a sample after
    // them, boxedAt's clamps change nothing for any.
    const double firstAt = start + centres[0] * module;
    const double lastAt = start + centres[count - 1] * module;
    if (module > 0.0 && std::min(firstAt, lastAt) >= 0.0 && std::max(firstAt, lastAt) < last) {
        for (std::size_t i = 0; i < count; ++i) {
            const double at = start + centres[i] * module;
            const auto k = static_cast<std::size_t>(at);
            const double t = at - static_cast<double>(k);
            const double x = boxed[k] + t * (boxed[k + 1] - boxed[k]);
            sx += x;
            sxx += x * x;
            sxy += x * known[i];
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const double x = boxedAt(start + centres[i] * module);
            sx += x;
            sxx += x * x;
            sxy += x * known[i];
        }
    }
    const auto n = static_cast<double>(count);
    const double spreadX = sxx - sx * sx / n;
    if (spreadX <= 0.0 || knownSpread_ <= 0.0) return 0.0;
    return (sxy - sx * knownMean_) / std::sqrt(spreadX * knownSpread_);
}

// How well the known modules follow the grid just sampled, measured exactly.
double ModuleGrid::sampledFit() {
    seen_.resize(knownAt_.size());
    for (std::size_t i = 0; i < knownAt_.size(); ++i) seen_[i] = modules_[knownAt_[i]];
    return correlation(seen_.data(), knownLight_.data(), seen_.size());
}

// The mean light over span samples around each sample from `from` to `to`
// (the rest of the profile is never looked up).
void ModuleGrid::boxProfile(double span, double from, double to) {
    boxed_.resize(light_.size());
    const double last = static_cast<double>(light_.size() - 1);
    const auto first = static_cast<std::size_t>(std::clamp(std::floor(from), 0.0, last));
    const auto end = static_cast<std::size_t>(std::clamp(std::ceil(to), 0.0, last)) + 1;
    for (std::size_t i = first; i < end; ++i) {
        const auto x = static_cast<double>(i);
        boxed_[i] = (integralAt(x + 0.5 * span) - integralAt(x - 0.5 * span)) / span;
    }
}

double ModuleGrid::boxedAt(double x) const {
    const double last = static_cast<double>(boxed_.size() - 1);
    x = std::clamp(x, 0.0, last);
    const auto k = static_cast<std::size_t>(x);
    if (k + 1 >= boxed_.size()) return boxed_.back();
    const double t = x - static_cast<double>(k);
    return boxed_[k] + t * (boxed_[k + 1] - boxed_[k]);
}

double ModuleGrid::integralTo(double x) const {
    const double last = static_cast<double>(light_.size() - 1);
    x = std::clamp(x, 0.0, last);
    auto k = static_cast<std::size_t>(x);
    if (k + 1 >= light_.size()) return integral_.back();
    const double t = x - static_cast<double>(k);
    return integral_[k] + light_[k] * t + 0.5 * (light_[k + 1] - light_[k]) * t * t;
}

// integralTo, with the same arithmetic inlined for points that lie inside
// the profile with a sample after them, where its clamps change nothing.
inline double ModuleGrid::integralAt(double x) const {
    const double last = static_cast<double>(light_.size() - 1);
    if (!(x >= 0.0 && x < last)) return integralTo(x);
    const auto k = static_cast<std::size_t>(x);
    const double t = x - static_cast<double>(k);
    return integral_[k] + light_[k] * t + 0.5 * (light_[k + 1] - light_[k]) * t * t;
}

// The mean light over the central part of module i of a grid.
double ModuleGrid::moduleLight(double start, double moduleWidth, std::uint32_t i) const {
    const double margin = 0.5 * (1.0 - kCentreFraction) * moduleWidth;
    const double span = kCentreFraction * moduleWidth;
    const double a = start + i * moduleWidth + margin;
    return (integralAt(a + span) - integralAt(a)) / span;
}

void ModuleGrid::sampleModules(double start, double moduleWidth, std::uint32_t count) {
    modules_.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) modules_[i] = moduleLight(start, moduleWidth, i);
}

// Reads the digits of the symbol from modules_ (in reverse when reversed is
// set) as a blur of this width would show them; bars receives every module
// of the symbol in its own order, and worst the lowest correlation of a
// digit with its pattern. Digits are read from the symbol's start, each
// compared with its patterns next to the modules already read before it and
// the known ones after it, since blur mixes neighbouring modules.
bool ModuleGrid::readDigits(const Layout& layout, bool reversedSymbol, const BlurWeights& kernel,
                            std::vector<std::uint8_t>& bars, double& worst) {
    ordered_.assign(modules_.begin(), modules_.end());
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
        double best = -2.0;
        double second = -2.0;
        DigitBits bestBits = 0;
        const auto consider = [&](DigitBits bits) {
            const auto lightAt = [&](std::int32_t i) {
                if (i >= 0 && i < static_cast<std::int32_t>(kDigitModules)) {
                    return ((bits >> (kDigitModules - 1 - static_cast<std::uint32_t>(i))) & 1) ? 0.0 : 1.0;
                }
                return lightOfModule(light, static_cast<std::int64_t>(at) + i);
            };
            double expected[kDigitModules];
            for (std::uint32_t m = 0; m < kDigitModules; ++m) {
                double e = 0.0;
                for (std::int32_t k = -kBlurReach; k <= kBlurReach; ++k) {
                    e += kernel[static_cast<std::size_t>(k + kBlurReach)] * lightAt(static_cast<std::int32_t>(m) + k);
                }
                expected[m] = e;
            }
            const double r = correlation(&ordered_[at], expected, kDigitModules);
            if (r > best) {
                second = best;
                best = r;
                bestBits = bits;
            } else if (r > second) {
                second = r;
            }
        };
        for (const DigitBits a : kSetA) {
            if (piece.kind == PieceKind::RightDigit) {
                consider(complement(a));
                continue;
            }
            consider(a);
            if (piece.kind == PieceKind::LeftDigit) consider(reversed(complement(a)));
        }
        if (best < kMinDigitCorrelation || best - second < kMinDigitMargin) return false;
        worst = std::min(worst, best);
        for (std::uint32_t m = 0; m < kDigitModules; ++m) {
            light[at + m] = ((bestBits >> (kDigitModules - 1 - m)) & 1) ? 0.0 : 1.0;
        }
        at += kDigitModules;
    }
    bars.resize(layout.modules);
    for (std::uint32_t m = 0; m < layout.modules; ++m) bars[m] = light[m] == 0.0 ? 1 : 0;
    return true;
}

}  // namespace vantry
