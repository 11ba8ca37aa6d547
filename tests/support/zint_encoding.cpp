#include "tests/support/zint_encoding.h"

#include <zint.h>

#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace vantry::test::zint {
namespace {

// How one symbology is asked of zint. EAN/UPC come in two zint symbologies:
// one computes the check digit, the other verifies a given one; which is
// meant follows from the digit count.
struct SymbologyRow {
    std::uint32_t bit;
    int plain;
    int withCheckDigit;            // 0: no such variant
    std::size_t digitsWithoutCheck;  // EAN/UPC only
    bool twoWidths;
    const char* name;
};

constexpr std::array<SymbologyRow, 13> kSymbologies = {{
    {SYM_CODE128, BARCODE_CODE128, 0, 0, false, "Code 128"},
    {SYM_CODE39, BARCODE_CODE39, 0, 0, true, "Code 39"},
    {SYM_I2OF5, BARCODE_C25INTER, 0, 0, true, "Interleaved 2 of 5"},
    {SYM_EAN13, BARCODE_EANX, BARCODE_EANX_CHK, 12, false, "EAN-13"},
    {SYM_EAN8, BARCODE_EANX, BARCODE_EANX_CHK, 7, false, "EAN-8"},
    {SYM_CODABAR, BARCODE_CODABAR, 0, 0, true, "Codabar"},
    {SYM_CODE11, BARCODE_CODE11, 0, 0, true, "Code 11"},
    {SYM_UPCA, BARCODE_UPCA, BARCODE_UPCA_CHK, 11, false, "UPC-A"},
    {SYM_UPCE, BARCODE_UPCE, BARCODE_UPCE_CHK, 7, false, "UPC-E"},
    // Full ASCII through its shift characters, both check characters always.
    {SYM_CODE93, BARCODE_CODE93, 0, 0, false, "Code 93"},
    {SYM_DATABAR, BARCODE_DBAR_OMN, 0, 0, false, "DataBar"},
    {SYM_DATABAR_LIMITED, BARCODE_DBAR_LTD, 0, 0, false, "DataBar Limited"},
    {SYM_DATABAR_EXPANDED, BARCODE_DBAR_EXP, 0, 0, false, "DataBar Expanded"},
}};

// zint's option_2 values for check characters.
constexpr int kOptionDefault = 0;
constexpr int kOptionAddCheck = 1;     // Code 39, I2of5, Codabar
constexpr int kOptionCode11NoCheck = 2;

// zint's raster draws one module as two pixels at scale 1.
constexpr float kPixelsPerModuleAtScaleOne = 2.0f;

const SymbologyRow& rowFor(std::uint32_t symbology) {
    for (const auto& row : kSymbologies)
        if (row.bit == symbology) return row;
    throw std::runtime_error("render: symbology must be exactly one SYM_ bit");
}

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using SymbolPtr = std::unique_ptr<zint_symbol, SymbolDeleter>;

int zintSymbology(const RenderSpec& spec, const SymbologyRow& row) {
    if (spec.symbology == SYM_CODE39 && spec.fullAscii) return BARCODE_EXCODE39;
    if (spec.symbology == SYM_CODE128 && spec.gs1) return BARCODE_GS1_128;
    if (spec.symbology == SYM_DATABAR && spec.stacked) return spec.stackedOmni ? BARCODE_DBAR_OMNSTK : BARCODE_DBAR_STK;
    if (spec.symbology == SYM_DATABAR_EXPANDED && spec.segmentsPerRow != 0) return BARCODE_DBAR_EXPSTK;
    if (row.withCheckDigit == 0) return row.plain;
    if (spec.data.size() == row.digitsWithoutCheck) return row.plain;
    if (spec.data.size() == row.digitsWithoutCheck + 1) return row.withCheckDigit;
    throw std::runtime_error(std::string("render: ") + row.name + " takes " +
                             std::to_string(row.digitsWithoutCheck) + " digits, or " +
                             std::to_string(row.digitsWithoutCheck + 1) + " with the check digit");
}

// EAN/UPC: zint's option_2 is the gap before an add-on, in modules.
int checkOption(const RenderSpec& spec) {
    if (!spec.addOn.empty()) return static_cast<int>(spec.addOnGap);
    switch (spec.symbology) {
        case SYM_CODE39:
        case SYM_I2OF5:
        case SYM_CODABAR:
            return spec.addCheckCharacter ? kOptionAddCheck : kOptionDefault;
        case SYM_CODE11:
            return spec.addCheckCharacter ? kOptionDefault : kOptionCode11NoCheck;
        default:
            return kOptionDefault;
    }
}

// What zint is handed: EAN/UPC data and the add-on joined by a plus sign.
std::string zintData(const RenderSpec& spec, const SymbologyRow& row) {
    if (spec.addOn.empty()) return spec.data;
    if (row.withCheckDigit == 0) throw std::runtime_error("render: only EAN/UPC symbols take an add-on");
    if (spec.addOn.size() != 2 && spec.addOn.size() != 5) throw std::runtime_error("render: an add-on has 2 or 5 digits");
    return spec.data + "+" + spec.addOn;
}

SymbolPtr prepare(const RenderSpec& spec) {
    const SymbologyRow& row = rowFor(spec.symbology);
    SymbolPtr symbol(ZBarcode_Create());
    if (!symbol) throw std::runtime_error("render: zint could not allocate a symbol");
    symbol->symbology = zintSymbology(spec, row);
    symbol->option_2 = checkOption(spec);
    if (spec.symbology == SYM_DATABAR_EXPANDED) symbol->option_2 = static_cast<int>(spec.segmentsPerRow);
    return symbol;
}

void throwOnError(int status, const zint_symbol& symbol) {
    if (status >= ZINT_ERROR) throw std::runtime_error(std::string("zint: ") + symbol.errtxt);
}

bool moduleIsDark(const zint_symbol& symbol, int row, int column) {
    const unsigned bits = symbol.encoded_data[row][column >> 3];
    return ((bits >> (column & 7)) & 1U) != 0;
}

// DataBar symbols may begin or end with a light guard module, which joins
// the quiet zone. Others are taken as zint gives them (some end on a space).
std::vector<std::uint32_t> moduleRuns(const zint_symbol& symbol, bool trimLight) {
    int start = 0;
    int end = symbol.width;
    while (trimLight && start < end && !moduleIsDark(symbol, 0, start)) ++start;
    while (trimLight && end > start && !moduleIsDark(symbol, 0, end - 1)) --end;
    if (symbol.rows != 1 || start == end || !moduleIsDark(symbol, 0, start))
        throw std::runtime_error("render: zint made no single-row symbol starting with a bar");
    std::vector<std::uint32_t> runs{1};
    for (int column = start + 1; column < end; ++column) {
        if (moduleIsDark(symbol, 0, column) == moduleIsDark(symbol, 0, column - 1))
            ++runs.back();
        else
            runs.push_back(1);
    }
    return runs;
}

std::uint8_t luminance(const unsigned char* rgb) {
    constexpr unsigned kRed = 299, kGreen = 587, kBlue = 114, kTotal = 1000;
    return static_cast<std::uint8_t>((kRed * rgb[0] + kGreen * rgb[1] + kBlue * rgb[2] + kTotal / 2) / kTotal);
}

Picture greyFromRaster(const zint_symbol& symbol) {
    constexpr std::size_t kBytesPerPixel = 3;  // zint's raster is RGB
    Picture picture(static_cast<std::uint32_t>(symbol.bitmap_width),
                    static_cast<std::uint32_t>(symbol.bitmap_height));
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = luminance(symbol.bitmap + kBytesPerPixel * i);
    return picture;
}

}  // namespace

bool hasTwoWidths(std::uint32_t symbology) { return rowFor(symbology).twoWidths; }

Encoding encode(const RenderSpec& spec) {
    SymbolPtr symbol = prepare(spec);
    const std::string input = zintData(spec, rowFor(spec.symbology));
    const auto* data = reinterpret_cast<const unsigned char*>(input.data());
    throwOnError(ZBarcode_Encode(symbol.get(), data, static_cast<int>(input.size())), *symbol);
    const bool dataBar = (spec.symbology & (SYM_DATABAR | SYM_DATABAR_LIMITED | SYM_DATABAR_EXPANDED)) != 0;
    return {moduleRuns(*symbol, dataBar), reinterpret_cast<const char*>(symbol->text)};
}

ModuleRows moduleRows(const RenderSpec& spec) {
    SymbolPtr symbol = prepare(spec);
    const std::string input = zintData(spec, rowFor(spec.symbology));
    const auto* data = reinterpret_cast<const unsigned char*>(input.data());
    throwOnError(ZBarcode_Encode(symbol.get(), data, static_cast<int>(input.size())), *symbol);
    // zint leaves the height of rows that share what the separators leave
    // at zero; they share the symbol's height.
    float fixed = 0.0f;
    int shared = 0;
    for (int row = 0; row < symbol->rows; ++row) {
        fixed += symbol->row_height[row];
        if (symbol->row_height[row] <= 0.0f) ++shared;
    }
    const float share = shared == 0 ? 0.0f : (symbol->height - fixed) / static_cast<float>(shared);
    ModuleRows rows;
    for (int row = 0; row < symbol->rows; ++row) {
        std::vector<bool> dark(static_cast<std::size_t>(symbol->width));
        for (int column = 0; column < symbol->width; ++column) dark[column] = moduleIsDark(*symbol, row, column);
        rows.dark.push_back(std::move(dark));
        rows.heights.push_back(symbol->row_height[row] > 0.0f ? symbol->row_height[row] : share);
    }
    return rows;
}

Picture rasterWithText(const RenderSpec& spec) {
    if (spec.moduleWidth == 0) throw std::runtime_error("render: moduleWidth must be at least 1");
    SymbolPtr symbol = prepare(spec);
    symbol->show_hrt = 1;
    symbol->scale = static_cast<float>(spec.moduleWidth) / kPixelsPerModuleAtScaleOne;
    symbol->height = static_cast<float>(spec.barHeight) / static_cast<float>(spec.moduleWidth);
    symbol->whitespace_width = static_cast<int>(spec.quietZone);
    symbol->whitespace_height = static_cast<int>(spec.quietZone);
    const std::string input = zintData(spec, rowFor(spec.symbology));
    const auto* data = reinterpret_cast<const unsigned char*>(input.data());
    constexpr int kNoRotation = 0;
    throwOnError(ZBarcode_Encode_and_Buffer(symbol.get(), data, static_cast<int>(input.size()), kNoRotation),
                 *symbol);
    return greyFromRaster(*symbol);
}

void writeFile(const RenderSpec& spec, const std::string& path, int rotation) {
    SymbolPtr symbol = prepare(spec);
    if (path.size() >= sizeof symbol->outfile) throw std::runtime_error("zint: output path too long");
    std::strcpy(symbol->outfile, path.c_str());
    const std::string input = zintData(spec, rowFor(spec.symbology));
    const auto* data = reinterpret_cast<const unsigned char*>(input.data());
    throwOnError(ZBarcode_Encode_and_Print(symbol.get(), data, static_cast<int>(input.size()), rotation), *symbol);
}

}  // namespace vantry::test::zint
