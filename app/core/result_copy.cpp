#include "app/core/result_copy.h"

#include <string_view>

#include "app/core/identifier_prefix.h"
#include "scan/symbology_table.h"
#include "scan/text_escape.h"

namespace vantry {

std::string resultsCopyText(const ResultList& results, const DecodeOptions& options) {
    std::string text;
    for (std::uint32_t i = 0; i < results.count(); ++i) {
        const BarcodeResult& result = results[i];
        const std::string_view bytes(reinterpret_cast<const char*>(result.text.bytes()), result.text.length());
        text += std::string(scan::symbologyDisplayName(result.symbology)) + ": " + identifierPrefix(result, options) +
                escapeText(bytes) + "\n";
    }
    return text;
}

}  // namespace vantry
