#include "engine/thorough/module_grid.h"

#include <algorithm>

#include "engine/symbologies/ean_upc_layout.h"
#include "engine/thorough/end_bars.h"

namespace vantry {
namespace {

// A digit's seven modules as bits, the first module in bit 6, a bar set.
using DigitBits = std::uint8_t;
using ean::kDigitModules;
static_assert(kDigitModules <= kMostPatternModules);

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
constexpr Piece kEndGuard = guard(0b101, ean::kGuardModules);
constexpr Piece kCentreGuard = guard(0b01010, ean::kMiddleGuardModules);
constexpr Piece kUpceEndGuard = guard(0b010101, ean::kUpceEndGuardModules);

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

constexpr std::array<Piece, 15> kEan13Pieces = {kEndGuard, kLeft,  kLeft,  kLeft,  kLeft,
                                                       kLeft,     kLeft,  kCentreGuard, kRight, kRight,
                                                       kRight,    kRight, kRight, kRight, kEndGuard};
constexpr std::array<Piece, 15> kEan8Pieces = {kEndGuard, kOdd,   kOdd,   kOdd,    kOdd,
                                                      kCentreGuard, kRight, kRight, kRight, kRight,
                                                      kEndGuard};
constexpr std::array<Piece, 15> kUpcePieces = {kEndGuard, kLeft, kLeft, kLeft, kLeft, kLeft, kLeft,
                                                      kUpceEndGuard};
static_assert(moduleCount(kEan13Pieces, 15) == ean::kEan13Modules);
static_assert(moduleCount(kEan8Pieces, 11) == ean::kEan8Modules);
static_assert(moduleCount(kUpcePieces, 8) == ean::kUpceModules);

}  // namespace

constexpr std::uint32_t kBentSymbologies = SYM_EAN13 | SYM_UPCA;

ModuleGrid::ModuleGrid() : digitWeights_(patternWeights()) {}

bool ModuleGrid::read(const std::vector<float>& profile, const std::vector<double>& starts, bool inverted,
                      std::uint32_t mask, bool openStart, bool openEnd, GridReading& reading) {
    // Longest first: a shorter layout's quiet zones never lie inside a longer symbol.
    static constexpr std::array<Layout, 3> kLayouts = {{
        {SYM_EAN13 | SYM_UPCA, ean::kEan13Modules, ean::kEan13Elements, 15, kEan13Pieces},
        {SYM_EAN8, ean::kEan8Modules, ean::kEan8Elements, 11, kEan8Pieces},
        {SYM_UPCE, ean::kUpceModules, ean::kUpceElements, 8, kUpcePieces},
    }};
    if (starts.size() < 4 || profile.size() < 4) return false;
    fit_.setProfile(profile, inverted);
    findEndBars(starts, openStart, openEnd, firstBars_, lastBars_);
    for (const Layout& layout : kLayouts) {
        if ((mask & layout.symbologies) == 0) continue;
        for (const std::size_t first : firstBars_) {
            for (const std::size_t last : lastBars_) {
                double module = 0.0;
                if (!plausibleSpan(starts, first, last, layout.modules, layout.elements, openStart, openEnd, module)) {
                    continue;
                }
                if (readBetween(layout, starts[first], starts[last + 1], reading)) return true;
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
