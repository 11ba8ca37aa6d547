// Tables printed as Markdown with their columns aligned, for the benchmark
// reports: the first row is the header.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vantry::bench {

using Row = std::vector<std::string>;

// Prints rows padded to each column's widest cell, counted in characters
// of UTF-8 (a dash or a degree sign is one), with the header rule after
// the first row.
void printMarkdownTable(std::ostream& out, const std::vector<Row>& rows);

}  // namespace vantry::bench
