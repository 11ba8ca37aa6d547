// Building runs from width lists and decoding them, for decoder tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/symbologies/decoder.h"

namespace vantry::test {

using Widths = std::vector<std::uint32_t>;

// Appends one width per flag of a pattern written with 'n' (narrow) and 'w' (wide).
inline void appendPattern(Widths& widths, std::string_view pattern, std::uint32_t narrow, std::uint32_t wide) {
    for (char flag : pattern) widths.push_back(flag == 'w' ? wide : narrow);
}

inline Widths reversed(Widths widths) {
    std::reverse(widths.begin(), widths.end());
    return widths;
}

inline void fill(ElementList& run, const Widths& widths) {
    run.clear();
    run.reserve(static_cast<std::uint32_t>(widths.size()));
    for (std::uint32_t w : widths) run.push(Element{w, 0, 0});
}

// Bars of a run that begins and ends with a bar.
inline std::uint32_t barsOf(const Widths& widths) { return static_cast<std::uint32_t>((widths.size() + 1) / 2); }

inline std::string dataOf(const SymbologyDecoder& decoder) {
    return std::string(reinterpret_cast<const char*>(decoder.data.bytes()), decoder.data.length());
}

// What a decode call left behind; data, text and forward only on success.
struct Decoded {
    int status;
    std::string data;
    std::string text;
    int forward;
};

inline Decoded decodeWidths(SymbologyDecoder& decoder, const Widths& widths, std::uint32_t barCount) {
    ElementList run;
    fill(run, widths);
    const int status = decoder.decode(run, barCount);
    if (status != DECODE_OK) return {status, "", "", -1};
    return {status, dataOf(decoder), decoder.text.cStr(), decoder.forward};
}

inline Decoded decodeWidths(SymbologyDecoder& decoder, const Widths& widths) {
    return decodeWidths(decoder, widths, barsOf(widths));
}

// One character of a discrete symbology drawn at its own widths, followed by
// an inter-character space of gapAfter (none after the last).
struct DrawnCharacter {
    std::string_view pattern;  // 'n' and 'w' flags, bar first
    std::uint32_t narrow;
    std::uint32_t wide;
    std::uint32_t gapAfter;
};

inline Widths drawCharacters(std::initializer_list<DrawnCharacter> characters) {
    Widths widths;
    for (const DrawnCharacter& c : characters) {
        appendPattern(widths, c.pattern, c.narrow, c.wide);
        if (c.gapAfter != 0) widths.push_back(c.gapAfter);
    }
    return widths;
}

// The characters of text, patternOf(c) each, separated by narrow
// inter-character spaces, all at one module width.
template <typename PatternOf>
Widths charactersInRow(PatternOf patternOf, std::string_view text, std::uint32_t narrow, std::uint32_t wide) {
    Widths widths;
    for (char c : text) {
        if (!widths.empty()) widths.push_back(narrow);
        appendPattern(widths, patternOf(c), narrow, wide);
    }
    return widths;
}

// A run and what decoding it gives: the status, and on success the data and
// the direction (-1 on failure).
struct DecodeCase {
    const char* name;
    Widths widths;
    int status;
    const char* data;
    int forward;
};

// Decodes every case with a fresh Decoder under the default options.
template <typename Decoder, std::size_t N>
void expectDecodes(const DecodeCase (&cases)[N]) {
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodeOptions options;
        Decoder decoder;
        decoder.options = &options;
        const Decoded got = decodeWidths(decoder, c.widths);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.data, c.data);
        EXPECT_EQ(got.forward, c.forward);
    }
}

// A run offered with a bar count that fits no symbol of the decoder's.
struct BarCountCase {
    const char* name;
    Widths widths;
    std::uint32_t barCount;
};

template <typename Decoder, std::size_t N>
void expectBadShapes(const BarCountCase (&cases)[N]) {
    for (const BarCountCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodeOptions options;
        Decoder decoder;
        decoder.options = &options;
        EXPECT_EQ(decodeWidths(decoder, c.widths, c.barCount).status, DECODE_BAD_SHAPE);
    }
}

}  // namespace vantry::test
