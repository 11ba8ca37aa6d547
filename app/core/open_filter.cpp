#include "app/core/open_filter.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vantry {
namespace {

// The patterns the image entry has always listed, EMF and WMF among them.
constexpr std::array<std::string_view, 9> kClassicPatterns = {
    "*.jpg", "*.jpeg", "*.gif", "*.bmp", "*.tiff", "*tif", "*.png", "*.emf", "*.wmf",
};
static_assert(kClassicPatterns.size() == 9);

// Suffixes the classic patterns already show ("tif" through "*tif").
constexpr std::array<std::string_view, 9> kClassicSuffixes = {
    "jpg", "jpeg", "gif", "bmp", "tiff", "tif", "png", "emf", "wmf",
};
static_assert(kClassicSuffixes.size() == kClassicPatterns.size());

constexpr std::string_view kImageEntryName = "Image files";
constexpr std::string_view kAllFilesEntry = "All Files (*)";
constexpr std::string_view kEntrySeparator = ";;";

// Only letters and digits: anything else could end the entry's pattern list.
bool isPlainSuffix(const std::string& suffix) {
    return !suffix.empty() && std::all_of(suffix.begin(), suffix.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

bool isClassic(const std::string& suffix) {
    return std::find(kClassicSuffixes.begin(), kClassicSuffixes.end(), suffix) != kClassicSuffixes.end();
}

// Lower-case, sorted, without duplicates or the classic ones.
std::vector<std::string> extraSuffixes(const std::vector<std::string>& readable) {
    std::vector<std::string> extra;
    for (const std::string& name : readable) {
        const std::string suffix = lowerCase(name);
        if (isPlainSuffix(suffix) && !isClassic(suffix)) extra.push_back(suffix);
    }
    std::sort(extra.begin(), extra.end());
    extra.erase(std::unique(extra.begin(), extra.end()), extra.end());
    return extra;
}

}  // namespace

std::string openDialogFilter(const std::vector<std::string>& readableSuffixes) {
    std::string patterns;
    for (const std::string_view pattern : kClassicPatterns) {
        if (!patterns.empty()) patterns += ' ';
        patterns += pattern;
    }
    for (const std::string& suffix : extraSuffixes(readableSuffixes)) patterns += " *." + suffix;
    return std::string(kImageEntryName) + " (" + patterns + ")" + std::string(kEntrySeparator) +
           std::string(kAllFilesEntry);
}

}  // namespace vantry
