// The symbologies the corpus benchmark compares, shared by the three readers'
// adapters and the text comparison.
#pragma once

#include <string_view>

namespace vantry::bench {

enum class Sym {
    Code128, Code39, I2of5, Ean13, Ean8, Codabar, Code11, Upca, Upce,
    Code93, DataBar, DataBarLimited, DataBarExpanded, Other
};

// The symbology of a corpus folder from its name ("ean13-2" is EAN-13);
// Other for the folders that hold no barcode (and any name not known here).
Sym folderSymbology(std::string_view folder);

bool isEanUpc(Sym sym);

// The GS1 DataBar family, whose texts are GS1 element strings.
bool isDataBar(Sym sym);

// A short name for listings: "UPC-E", "Code 39", "other".
std::string_view symName(Sym sym);

}  // namespace vantry::bench
