// EAN/UPC symbols as the module grid sees them: a run of pieces (guards and
// digits) of whole modules, each digit's seven modules as bits, and the
// modules whose colour is known whatever the digits.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/symbologies/ean_upc_layout.h"
#include "engine/types.h"

namespace vantry::ean_grid {

// A digit's seven modules as bits, the first module in bit 6, a bar set.
using DigitBits = std::uint8_t;
using ean::kDigitModules;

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
    return runs == ean::kDigitElements && (bits & 0x40) == 0 && (bits & 1) == 1;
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
constexpr bool knownBar(const Piece& piece, std::uint32_t module, bool& bar) {
    if (piece.kind == PieceKind::Guard) {
        bar = ((piece.bits >> (piece.length - 1 - module)) & 1) != 0;
        return true;
    }
    if (module != 0 && module != kDigitModules - 1) return false;
    const bool rightHalf = piece.kind == PieceKind::RightDigit;
    bar = (module == 0) == rightHalf;
    return true;
}

constexpr std::uint32_t kMostPieces = 15;
using Pieces = std::array<Piece, kMostPieces>;

constexpr std::uint32_t moduleCount(const Pieces& pieces, std::uint32_t count) {
    std::uint32_t total = 0;
    for (std::uint32_t i = 0; i < count; ++i) total += pieces[i].length;
    return total;
}

constexpr Pieces kEan13Pieces = {kEndGuard, kLeft,  kLeft,  kLeft,  kLeft,  kLeft,  kLeft,    kCentreGuard,
                                 kRight,    kRight, kRight, kRight, kRight, kRight, kEndGuard};
constexpr Pieces kEan8Pieces = {kEndGuard, kOdd,   kOdd,   kOdd,   kOdd,     kCentreGuard,
                                kRight,    kRight, kRight, kRight, kEndGuard};
constexpr Pieces kUpcePieces = {kEndGuard, kLeft, kLeft, kLeft, kLeft, kLeft, kLeft, kUpceEndGuard};
static_assert(moduleCount(kEan13Pieces, 15) == ean::kEan13Modules);
static_assert(moduleCount(kEan8Pieces, 11) == ean::kEan8Modules);
static_assert(moduleCount(kUpcePieces, 8) == ean::kUpceModules);

struct Layout {
    std::uint32_t symbologies = 0;
    std::uint32_t modules = 0;
    std::uint32_t elements = 0;  // bars and spaces from the first bar to the last
    std::uint32_t pieceCount = 0;
    Pieces pieces{};
};

// Longest first: a shorter layout's quiet zones never lie inside a longer symbol.
constexpr std::array<Layout, 3> kLayouts = {{
    {SYM_EAN13 | SYM_UPCA, ean::kEan13Modules, ean::kEan13Elements, 15, kEan13Pieces},
    {SYM_EAN8, ean::kEan8Modules, ean::kEan8Elements, 11, kEan8Pieces},
    {SYM_UPCE, ean::kUpceModules, ean::kUpceElements, 8, kUpcePieces},
}};

}  // namespace vantry::ean_grid
