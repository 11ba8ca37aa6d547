// The three readers of the corpus benchmark behind one interface: Vantry's
// Reader and the zxing-cpp and ZBar peers, each reading the same grey image
// in-process.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/symbology.h"
#include "engine/types.h"

namespace vantry::bench {

// One barcode a reader reported: its symbology and its text in UTF-8.
struct Read {
    Sym sym = Sym::Other;
    std::string text;
};

// What to look for and how to form the text.
struct ReadSettings {
    Sym only = Sym::Other;          // one symbology, or Other for every 1-D symbology the reader has
    bool code39FullAscii = false;   // Code 39 read as Full ASCII
    bool hideCode128Check = false;  // Code 128 text without its check character
    bool addOns = false;            // EAN/UPC: read a 2- or 5-digit add-on into the text
    bool beyondNine = false;        // Vantry: Other includes the symbologies after the nine
};

class BenchReader {
public:
    BenchReader() = default;
    BenchReader(const BenchReader&) = delete;
    BenchReader& operator=(const BenchReader&) = delete;
    virtual ~BenchReader() = default;

    virtual std::string_view name() const = 0;
    virtual std::vector<Read> read(const GreyImage& image, const ReadSettings& settings) = 0;
    // Whether the reader has the symbology at all; one that has not is not
    // asked to read it alone.
    virtual bool hasSymbology(Sym) const { return true; }
    // Reads given up because the reader failed internally; they count as reading nothing.
    virtual unsigned abandoned() const { return 0; }
};

// thorough: the thorough engine after the sweep (tryHarder), as vantry-scan
// reads by default; otherwise the sweep alone, as with --fast.
std::unique_ptr<BenchReader> makeVantryReader(bool thorough);
std::unique_ptr<BenchReader> makeZxingReader();
std::unique_ptr<BenchReader> makeZbarReader();

}  // namespace vantry::bench
