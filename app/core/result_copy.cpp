#include "app/core/result_copy.h"

#include <string_view>

#include "app/core/symbology_names.h"
#include "app/core/text_escape.h"

namespace vantry {

std::string resultsCopyText(const ResultList& results) {
    std::string text;
    for (std::uint32_t i = 0; i < results.count(); ++i) {
        const BarcodeResult& result = results[i];
        const std::string_view bytes(reinterpret_cast<const char*>(result.text.bytes()), result.text.length());
        text += std::string(SymbologyDisplayName(result.symbology)) + ": " + escapeText(bytes) + "\n";
    }
    return text;
}

}  // namespace vantry
