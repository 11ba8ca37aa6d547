#include "app/core/folder_steps.h"

#include <cstddef>

#include "app/core/open_filter.h"

namespace vantry {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char foldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The run of digits starting at i, without its leading zeros; i moves past the run.
std::string_view digitRun(std::string_view text, std::size_t& i) {
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    std::size_t significant = start;
    while (significant + 1 < i && text[significant] == '0') ++significant;
    return text.substr(significant, i - significant);
}

// Negative, zero or positive as a sorts before, with or after b, case and
// leading zeros aside.
int naturalCompare(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const std::string_view x = digitRun(a, i);
            const std::string_view y = digitRun(b, j);
            // Without leading zeros the longer run is the larger number.
            if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
            if (const int order = x.compare(y); order != 0) return order;
            continue;
        }
        const auto x = static_cast<unsigned char>(foldCase(a[i]));
        const auto y = static_cast<unsigned char>(foldCase(b[j]));
        if (x != y) return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace

bool comesBefore(std::string_view a, std::string_view b) {
    const int order = naturalCompare(a, b);
    return order != 0 ? order < 0 : a < b;
}

std::optional<std::string> steppedImage(const std::vector<std::string>& names, std::string_view current, int direction,
                                        const std::vector<std::string>& readableSuffixes) {
    if (direction == 0) return std::nullopt;
    // The nearest image on the chosen side of current; one pass, no sorting.
    const std::string* best = nullptr;
    for (const std::string& name : names) {
        if (!imageEntryLists(name, readableSuffixes)) continue;
        const bool onSide = direction > 0 ? comesBefore(current, name) : comesBefore(name, current);
        if (!onSide) continue;
        if (best == nullptr || (direction > 0 ? comesBefore(name, *best) : comesBefore(*best, name))) best = &name;
    }
    if (best == nullptr) return std::nullopt;
    return *best;
}

}  // namespace vantry
