#include "cli/input_sniff.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>

#include "cli/png_file.h"
#include "scan/standard_input.h"

namespace vantry::cli {
namespace {

// The SVG reader recognises a document by these marks near its start, and a
// compressed one (.svgz) by the gzip magic.
constexpr std::size_t kSniffBytes = 64;
constexpr std::string_view kGzipMagic = "\x1f\x8b";
constexpr std::array<std::string_view, 4> kSvgMarks = {"<?xml", "<svg", "<!--", "<!DOCTYPE svg"};
constexpr std::array<std::string_view, 2> kSvgSuffixes = {".svg", ".svgz"};

bool hasSvgSuffix(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return std::any_of(kSvgSuffixes.begin(), kSvgSuffixes.end(),
                       [&](std::string_view suffix) { return std::string_view(lower).ends_with(suffix); });
}

bool looksLikeSvg(std::string_view head) {
    if (head.starts_with(kGzipMagic)) return true;
    return std::any_of(kSvgMarks.begin(), kSvgMarks.end(),
                       [&](std::string_view mark) { return head.find(mark) != std::string_view::npos; });
}

std::string headOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string head(kSniffBytes, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return head;
}

}  // namespace

bool mayHoldSvg(const std::vector<scan::ScanInput>& inputs, const std::string* standardInputBytes) {
    for (const scan::ScanInput& input : inputs) {
        if (!input.error.empty()) continue;
        if (input.name == scan::kStandardInputName) {
            if (standardInputBytes != nullptr &&
                looksLikeSvg(std::string_view(*standardInputBytes).substr(0, kSniffBytes))) {
                return true;
            }
        } else if (hasSvgSuffix(input.name) || looksLikeSvg(headOf(input.name))) {
            return true;
        }
    }
    return false;
}

bool needsQtReaders(const std::vector<scan::ScanInput>& inputs, const std::string* standardInputBytes) {
    return std::any_of(inputs.begin(), inputs.end(), [&](const scan::ScanInput& input) {
        if (!input.error.empty()) return false;
        if (input.name == scan::kStandardInputName) {
            return standardInputBytes == nullptr || !startsLikePng(*standardInputBytes);
        }
        struct stat info {};
        return stat(input.name.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !startsLikePng(headOf(input.name));
    });
}

}  // namespace vantry::cli
