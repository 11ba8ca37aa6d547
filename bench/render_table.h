// The tables of the rendered benchmark: per symbology, how many pictures
// each reader read with the expected text and how many wrong results it gave.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "bench/report_table.h"
#include "bench/symbology.h"

namespace vantry::bench {

struct SymbolTally {
    Sym sym = Sym::Other;
    unsigned images = 0;
    std::array<unsigned, kReaderCount> read{};   // read with the expected text, the reader set to the symbology
    std::array<unsigned, kReaderCount> wrong{};  // results not of the expected text, every 1-D symbology enabled
};

struct SetReport {
    std::string title;
    std::string description;
    std::vector<SymbolTally> symbols;  // one row each, in this order
};

void printSetTable(std::ostream& out, const SetReport& report, const std::array<std::string, kReaderCount>& names);

}  // namespace vantry::bench
