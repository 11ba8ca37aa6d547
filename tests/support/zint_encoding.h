// The calls into libzint behind render: the module pattern of a symbol and
// zint's own raster with its printed text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/symbols.h"

namespace vantry::test::zint {

// What zint makes of a spec: its module runs (bar, space, bar, ... in
// modules, first bar first) and the text it prints under the symbol.
struct Encoding {
    std::vector<std::uint32_t> moduleRuns;
    std::string text;
};

// Encodes the symbol a RenderSpec describes; throws std::runtime_error with zint's message on failure.
Encoding encode(const RenderSpec& spec);

// zint's raster of the symbol with its text, moduleWidth pixels per module,
// bars barHeight tall starting quietZone modules in from the top, and
// quietZone modules of white left, right, above and below.
Picture rasterWithText(const RenderSpec& spec);

// zint's own drawing of the symbol, with its printed text, written to path
// in the format its suffix names (".emf", ".svg", ".eps", ".png", ...) at
// zint's default size: the file a user of zint's command gets, quiet zones
// only where the symbology itself includes them. rotation: 0, 90, 180 or 270.
void writeFile(const RenderSpec& spec, const std::string& path, int rotation = 0);

// The modules of a symbol of several rows: dark[row][column], with each
// row's height in modules, separator rows included.
struct ModuleRows {
    std::vector<std::vector<bool>> dark;
    std::vector<float> heights;
};
ModuleRows moduleRows(const RenderSpec& spec);

// True for the symbologies built from narrow and wide elements only.
bool hasTwoWidths(std::uint32_t symbology);

}  // namespace vantry::test::zint
