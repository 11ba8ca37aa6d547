/*
 * Measures each column over all the rows before printing anything, then writes header, rule and
 * body with those widths.
 */
#include "bench/markdown_table.h"

#include <algorithm>

namespace vantry::bench {
namespace {

// Characters, not bytes: continuation bytes of UTF-8 are not counted.
std::size_t characters(const std::string& s) {
    // A continuation byte has 10 as its top two bits, so a three-byte dash counts once.
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

void printMarkdownTable(std::ostream& out, const std::vector<Row>& rows) {
    if (rows.empty()) return;
    // The first row sets the number of columns; no later row may be longer.
    std::vector<std::size_t> widths(rows.front().size(), 0);
    for (const Row& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], characters(row[i]));
    }
    const auto print = [&](const Row& row) {
        out << '|';
        for (std::size_t i = 0; i < row.size(); ++i) {
            out << ' ' << row[i] << std::string(widths[i] - characters(row[i]), ' ') << " |";
        }
        out << '\n';
    };
    print(rows.front());
    out << '|';
    // The 2 covers the spaces around a cell.
    for (const std::size_t w : widths) out << std::string(w + 2, '-') << '|';
    out << '\n';
    for (std::size_t i = 1; i < rows.size(); ++i) print(rows[i]);
}

}  // namespace vantry::bench
