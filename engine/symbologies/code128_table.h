// Code 128 symbol characters: their bar/space patterns in modules, and the
// edge-to-similar-edge distances the decoder matches them by.
#pragma once

#include <array>
#include <cstdint>

namespace vantry {

constexpr std::uint32_t kCode128ModulesPerCharacter = 11;
constexpr std::uint32_t kCode128ElementsPerCharacter = 6;
constexpr std::uint32_t kCode128RowCount = 108;

constexpr std::uint8_t kCode128StartA = 103;
constexpr std::uint8_t kCode128StartB = 104;
constexpr std::uint8_t kCode128StartC = 105;
constexpr std::uint8_t kCode128Stop = 106;
// The stop pattern met from its final bar: a symbol scanned from its end.
constexpr std::uint8_t kCode128ReversedStop = 107;
// The stop is a character's six elements and a final bar of two modules.
constexpr std::uint32_t kCode128StopFinalBarModules = 2;
constexpr std::uint32_t kCode128StopModules = kCode128ModulesPerCharacter + kCode128StopFinalBarModules;

// Element widths in modules, b1 s1 b2 s2 b3 s3 read as decimal digits, indexed
// by symbol value. The stop (2331112) is listed by its first six elements; row
// 107 is the stop read backwards from its final bar (2111332 without the last).
constexpr std::array<std::uint32_t, kCode128RowCount> kCode128Patterns = {
    212222, 222122, 222221, 121223, 121322, 131222, 122213, 122312, 132212, 221213,  // 0
    221312, 231212, 112232, 122132, 122231, 113222, 123122, 123221, 223211, 221132,  // 10
    221231, 213212, 223112, 312131, 311222, 321122, 321221, 312212, 322112, 322211,  // 20
    212123, 212321, 232121, 111323, 131123, 131321, 112313, 132113, 132311, 211313,  // 30
    231113, 231311, 112133, 112331, 132131, 113123, 113321, 133121, 313121, 211331,  // 40
    231131, 213113, 213311, 213131, 311123, 311321, 331121, 312113, 312311, 332111,  // 50
    314111, 221411, 431111, 111224, 111422, 121124, 121421, 141122, 141221, 112214,  // 60
    112412, 122114, 122411, 142112, 142211, 241211, 221114, 413111, 241112, 134111,  // 70
    111242, 121142, 121241, 114212, 124112, 124211, 411212, 421112, 421211, 212141,  // 80
    214121, 412121, 111143, 111341, 131141, 114113, 114311, 411113, 411311, 113141,  // 90
    114131, 311141, 411131, 211412, 211214, 211232, 233111, 211133,                  // 100
};

// The four edge-to-similar-edge distances and the modules of the three bars.
struct Code128Edges {
    std::array<std::uint8_t, 4> e;
    std::uint8_t barModules;
};

constexpr std::array<std::uint8_t, kCode128ElementsPerCharacter> patternModules(std::uint32_t pattern) {
    std::array<std::uint8_t, kCode128ElementsPerCharacter> modules{};
    for (std::uint32_t i = kCode128ElementsPerCharacter; i-- > 0;) {
        modules[i] = static_cast<std::uint8_t>(pattern % 10);
        pattern /= 10;
    }
    return modules;
}

constexpr Code128Edges edgesOf(std::uint32_t pattern) {
    const auto m = patternModules(pattern);
    return {{static_cast<std::uint8_t>(m[0] + m[1]), static_cast<std::uint8_t>(m[1] + m[2]),
             static_cast<std::uint8_t>(m[2] + m[3]), static_cast<std::uint8_t>(m[3] + m[4])},
            static_cast<std::uint8_t>(m[0] + m[2] + m[4])};
}

constexpr std::array<Code128Edges, kCode128RowCount> deriveEdgeTable() {
    std::array<Code128Edges, kCode128RowCount> table{};
    for (std::uint32_t v = 0; v < kCode128RowCount; ++v) table[v] = edgesOf(kCode128Patterns[v]);
    return table;
}

// Indexed by symbol value.
constexpr std::array<Code128Edges, kCode128RowCount> kCode128Edges = deriveEdgeTable();

namespace code128_table_checks {

// Every pattern is 11 modules of elements 1 to 4 wide with an even number of
// bar modules, and no two share their edge distances. There are exactly 108
// such patterns, so together these rule out a mistyped row that is not some
// other row's pattern.
constexpr bool patternsAreWellFormed() {
    for (std::uint32_t v = 0; v < kCode128RowCount; ++v) {
        const auto m = patternModules(kCode128Patterns[v]);
        std::uint32_t total = 0;
        for (const std::uint8_t w : m) {
            if (w < 1 || w > 4) return false;
            total += w;
        }
        if (total != kCode128ModulesPerCharacter || kCode128Edges[v].barModules % 2 != 0) return false;
        for (std::uint32_t u = 0; u < v; ++u) {
            if (kCode128Edges[u].e == kCode128Edges[v].e) return false;
        }
    }
    return true;
}
static_assert(patternsAreWellFormed());
static_assert(kCode128Edges[kCode128Stop].e == std::array<std::uint8_t, 4>{5, 6, 4, 2});
static_assert(kCode128Edges[kCode128Stop].barModules == 6);
static_assert(kCode128Edges[kCode128ReversedStop].e == std::array<std::uint8_t, 4>{3, 2, 2, 4});
static_assert(kCode128Edges[kCode128ReversedStop].barModules == 6);
// Read backwards from its final bar, the stop begins with that bar.
static_assert(patternModules(kCode128Patterns[kCode128ReversedStop])[0] == kCode128StopFinalBarModules);

}  // namespace code128_table_checks

}  // namespace vantry
