#include "app/core/option_controls.h"

#include <limits>

namespace vantry {
namespace {

constexpr std::uint64_t kLargestCount = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kDecimalBase = 10;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && isBlank(text[at])) ++at;
    return at;
}

}  // namespace

std::string formatCount(std::uint32_t count) { return std::to_string(static_cast<std::int32_t>(count)); }

std::uint32_t parseCount(std::string_view text) {
    std::size_t at = skipBlanks(text, 0);
    if (at == text.size() || !isDigit(text[at])) return 0;
    std::uint64_t value = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        value = value * kDecimalBase + static_cast<std::uint64_t>(text[at] - '0');
        if (value > kLargestCount) return 0;
    }
    if (skipBlanks(text, at) != text.size()) return 0;
    return static_cast<std::uint32_t>(value);
}

}  // namespace vantry
