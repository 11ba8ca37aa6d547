// Running the reader over test pictures and collecting plain results.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/reader.h"
#include "tests/support/symbols.h"

namespace vantry::test {

struct Read {
    std::uint32_t symbology = 0;
    std::string text;
    std::string data;
    std::array<Point, 4> corners{};
    std::uint32_t barCount = 0;
    bool forward = false;
    std::uint8_t gs1 = GS1_NONE;
};

std::vector<Read> scan(const Picture& picture, const DecodeOptions& options, const Region* region = nullptr);

// The results of a decode as reads, in their order.
std::vector<Read> readsOf(const ResultList& results);

// Options with the given mask and everything else at the record's defaults.
DecodeOptions optionsFor(std::uint32_t mask, std::uint32_t barcodesToFind = 1);

// A symbol centred on a white canvas with margin pixels on each side, then rotated.
Picture placedAndRotated(const Picture& symbol, double degrees, std::uint32_t margin = 40);

}  // namespace vantry::test
