#include "app/core/identifier_prefix.h"

#include "scan/aim_identifier.h"

namespace vantry {

std::string identifierPrefix(const BarcodeResult& result, const DecodeOptions& options) {
    if (options.showSymbologyId == 0) return {};
    const std::string identifier = scan::aimIdentifier(result.symbology, options, result.gs1);
    // A result always names one symbology; should it not, no stray space goes before the text.
    return identifier.empty() ? identifier : identifier + ' ';
}

}  // namespace vantry
