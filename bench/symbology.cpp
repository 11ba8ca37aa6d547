#include "bench/symbology.h"

#include <array>
#include <utility>

namespace vantry::bench {
namespace {

// Folder name prefixes of the corpus, up to the dash before the number.
constexpr std::array<std::pair<std::string_view, Sym>, 13> kFolderPrefixes{{
    {"code128", Sym::Code128},
    {"code39", Sym::Code39},
    {"itf", Sym::I2of5},
    {"ean13", Sym::Ean13},
    {"ean8", Sym::Ean8},
    {"codabar", Sym::Codabar},
    {"upca", Sym::Upca},
    {"upce", Sym::Upce},
    {"code93", Sym::Code93},
    {"databar", Sym::DataBar},
    {"databarltd", Sym::DataBarLimited},
    {"databarexp", Sym::DataBarExpanded},
    {"databarexpstk", Sym::DataBarExpanded},
}};

}  // namespace

Sym folderSymbology(std::string_view folder) {
    const std::string_view prefix = folder.substr(0, folder.find('-'));
    for (const auto& [name, sym] : kFolderPrefixes) {
        if (prefix == name) return sym;
    }
    return Sym::Other;
}

std::string_view symName(Sym sym) {
    switch (sym) {
    case Sym::Code128: return "Code 128";
    case Sym::Code39: return "Code 39";
    case Sym::I2of5: return "ITF";
    case Sym::Ean13: return "EAN-13";
    case Sym::Ean8: return "EAN-8";
    case Sym::Codabar: return "Codabar";
    case Sym::Code11: return "Code 11";
    case Sym::Upca: return "UPC-A";
    case Sym::Upce: return "UPC-E";
    case Sym::Code93: return "Code 93";
    case Sym::DataBar: return "DataBar";
    case Sym::DataBarLimited: return "DataBar Limited";
    case Sym::DataBarExpanded: return "DataBar Expanded";
    case Sym::Other: break;
    }
    return "other";
}

bool isEanUpc(Sym sym) {
    return sym == Sym::Ean13 || sym == Sym::Ean8 || sym == Sym::Upca || sym == Sym::Upce;
}

bool isDataBar(Sym sym) {
    return sym == Sym::DataBar || sym == Sym::DataBarLimited || sym == Sym::DataBarExpanded;
}

}  // namespace vantry::bench
