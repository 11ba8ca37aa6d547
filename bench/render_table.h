// The tables of the rendered benchmark: per symbology, how many pictures
// each reader read with the expected text and how many wrong results it gave;
// "n/a" where a reader has no such symbology.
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
    std::array<unsigned, kReaderCount> tried{};  // images the reader was set to the symbology for; 0 when it has none
    std::array<unsigned, kReaderCount> read{};   // read with the expected text, the reader set to the symbology
    std::array<unsigned, kReaderCount> wrong{};  // results not of the expected text, every 1-D symbology enabled
    // Add-on sets: not read with the add-on, but the main number read alone,
    // or the add-on reported alone as a symbol of its own (neither counts as
    // a read nor as a wrong result).
    std::array<unsigned, kReaderCount> withoutAddOn{};
    std::array<unsigned, kReaderCount> addOnAlone{};
};

struct SetReport {
    std::string title;
    std::string description;
    std::vector<SymbolTally> symbols;  // one row each, in this order
    bool addOns = false;               // the texts expected carry an add-on
};

void printSetTable(std::ostream& out, const SetReport& report, const std::array<std::string, kReaderCount>& names);

}  // namespace vantry::bench
