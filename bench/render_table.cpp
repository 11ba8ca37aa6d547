#include "bench/render_table.h"

#include <cstdio>

#include "bench/markdown_table.h"

namespace vantry::bench {
namespace {

constexpr double kPercent = 100.0;

std::string countOf(unsigned count, unsigned total) {
    if (total == 0) return "-";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%u (%.0f%%)", count, kPercent * count / total);
    return buffer;
}

Row header(const std::array<std::string, kReaderCount>& names) {
    Row row{"symbology", "images"};
    for (std::size_t r = 0; r < kReaderCount; ++r) row.push_back((r == 0 ? "read: " : "") + names[r]);
    for (std::size_t r = 0; r < kReaderCount; ++r) row.push_back((r == 0 ? "wrong: " : "") + names[r]);
    return row;
}

Row tallyRow(const std::string& label, const SymbolTally& tally) {
    Row row{label, std::to_string(tally.images)};
    for (unsigned read : tally.read) row.push_back(countOf(read, tally.images));
    for (unsigned wrong : tally.wrong) row.push_back(std::to_string(wrong));
    return row;
}

SymbolTally sum(const std::vector<SymbolTally>& symbols) {
    SymbolTally all;
    for (const SymbolTally& s : symbols) {
        all.images += s.images;
        for (std::size_t r = 0; r < kReaderCount; ++r) {
            all.read[r] += s.read[r];
            all.wrong[r] += s.wrong[r];
        }
    }
    return all;
}

}  // namespace

void printSetTable(std::ostream& out, const SetReport& report, const std::array<std::string, kReaderCount>& names) {
    out << "### " << report.title << "\n\n" << report.description << "\n\n";
    std::vector<Row> rows{header(names)};
    for (const SymbolTally& s : report.symbols) rows.push_back(tallyRow(std::string(symName(s.sym)), s));
    rows.push_back(tallyRow("all", sum(report.symbols)));
    printMarkdownTable(out, rows);
    out << '\n';
}

}  // namespace vantry::bench
