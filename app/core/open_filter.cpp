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

// Every pattern of the image entry, in the order it lists them.
std::vector<std::string> imagePatterns(const std::vector<std::string>& readableSuffixes) {
    std::vector<std::string> patterns(kClassicPatterns.begin(), kClassicPatterns.end());
    for (const std::string& suffix : extraSuffixes(readableSuffixes)) patterns.push_back("*." + suffix);
    return patterns;
}

}  // namespace

std::string openDialogFilter(const std::vector<std::string>& readableSuffixes) {
    std::string patterns;
    for (const std::string& pattern : imagePatterns(readableSuffixes)) {
        if (!patterns.empty()) patterns += ' ';
        patterns += pattern;
    }
    return std::string(kImageEntryName) + " (" + patterns + ")" + std::string(kEntrySeparator) +
           std::string(kAllFilesEntry);
}

bool imageEntryLists(std::string_view name, const std::vector<std::string>& readableSuffixes) {
    const std::string lowerName = lowerCase(std::string(name));
    for (const std::string& pattern : imagePatterns(readableSuffixes)) {
        // Every pattern is "*" and a tail the name must end in.
        const std::string_view tail = std::string_view(pattern).substr(1);
        if (std::string_view(lowerName).ends_with(tail)) return true;
    }
    return false;
}

}  // namespace vantry
