// The symbologies as every front end names them: the bit the engine reports,
// the name shown to people, the short name options take, and the AIM
// symbology identifier's code character and modifier rule.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/types.h"

namespace vantry::scan {

// How a symbology's AIM modifier character is formed.
enum class AimModifier {
    Fixed,              // always the row's base value
    CheckCharacter,     // + verified, + stripped
    CheckAndFullAscii,  // + verified, + stripped, + Full ASCII
};

struct SymbologyRow {
    std::uint32_t bit;
    std::string_view displayName;  // in labels, text output and JSON
    std::string_view shortName;    // for --symbologies and Python's short_name
    char aimCode;                  // the AIM identifier's code character
    int aimBase;                   // the modifier before any option adds to it
    AimModifier aimModifier;
};

// Row order is the order --help lists the short names in. Labels say
// "Interleaved 25"; only the application's Options dialog spells it out.
// Codabar and Code 11 define AIM modifiers only for check characters the
// reader verified; no option makes the engine verify theirs, so they keep 0.
// UPC-A and UPC-E share EAN-13's identifier; EAN-8 has its own modifier.
// Every DataBar form carries ]e0.
constexpr std::array<SymbologyRow, 13> kSymbologies = {{
    {SYM_CODE128, "Code 128", "code128", 'C', 0, AimModifier::Fixed},
    {SYM_CODE39, "Code 39", "code39", 'A', 0, AimModifier::CheckAndFullAscii},
    {SYM_I2OF5, "Interleaved 25", "i2of5", 'I', 0, AimModifier::CheckCharacter},
    {SYM_EAN13, "EAN-13", "ean13", 'E', 0, AimModifier::Fixed},
    {SYM_EAN8, "EAN-8", "ean8", 'E', 4, AimModifier::Fixed},
    {SYM_CODABAR, "Codabar", "codabar", 'F', 0, AimModifier::Fixed},
    {SYM_CODE11, "Code 11", "code11", 'H', 0, AimModifier::Fixed},
    {SYM_UPCA, "UPC-A", "upca", 'E', 0, AimModifier::Fixed},
    {SYM_UPCE, "UPC-E", "upce", 'E', 0, AimModifier::Fixed},
    {SYM_CODE93, "Code 93", "code93", 'G', 0, AimModifier::Fixed},
    {SYM_DATABAR, "DataBar", "databar", 'e', 0, AimModifier::Fixed},
    {SYM_DATABAR_LIMITED, "DataBar Limited", "databar-limited", 'e', 0, AimModifier::Fixed},
    {SYM_DATABAR_EXPANDED, "DataBar Expanded", "databar-expanded", 'e', 0, AimModifier::Fixed},
}};

// Every row is one distinct bit, and together they are every symbology.
constexpr bool coversEverySymbologyOnce() {
    std::uint32_t seen = 0;
    for (const SymbologyRow& row : kSymbologies) {
        if (row.bit == 0 || (row.bit & (row.bit - 1)) != 0 || (seen & row.bit) != 0) return false;
        seen |= row.bit;
    }
    return seen == SYM_EVERY;
}
static_assert(coversEverySymbologyOnce());

constexpr bool namesAreFilledAndUnique() {
    for (std::size_t i = 0; i < kSymbologies.size(); ++i) {
        if (kSymbologies[i].displayName.empty() || kSymbologies[i].shortName.empty()) return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (kSymbologies[i].displayName == kSymbologies[j].displayName) return false;
            if (kSymbologies[i].shortName == kSymbologies[j].shortName) return false;
        }
    }
    return true;
}
static_assert(namesAreFilledAndUnique());

// The row of one symbology bit; nullptr for anything else.
constexpr const SymbologyRow* symbologyRow(std::uint32_t bit) {
    for (const SymbologyRow& row : kSymbologies) {
        if (row.bit == bit) return &row;
    }
    return nullptr;
}

// The name for one symbology bit; an empty view for anything else.
constexpr std::string_view symbologyDisplayName(std::uint32_t bit) {
    const SymbologyRow* row = symbologyRow(bit);
    return row != nullptr ? row->displayName : std::string_view();
}

constexpr std::string_view symbologyShortName(std::uint32_t bit) {
    const SymbologyRow* row = symbologyRow(bit);
    return row != nullptr ? row->shortName : std::string_view();
}

constexpr std::optional<std::uint32_t> symbologyBitNamed(std::string_view shortName) {
    for (const SymbologyRow& row : kSymbologies) {
        if (row.shortName == shortName) return row.bit;
    }
    return std::nullopt;
}

}  // namespace vantry::scan
