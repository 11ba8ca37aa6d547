// ZBar as a peer: its image scanner over the grey bytes, scanning every row
// and column (its default density), with the wanted symbologies enabled.
#include <zbar.h>

#include <array>
#include <utility>

#include "bench/expected_text.h"
#include "bench/readers.h"

namespace vantry::bench {
namespace {

// In C++ the C interface of zbar.h lives in namespace zbar.
using namespace zbar;

constexpr std::array<std::pair<zbar_symbol_type_t, Sym>, 11> kTypes{{
    {ZBAR_CODE128, Sym::Code128},
    {ZBAR_CODE39, Sym::Code39},
    {ZBAR_I25, Sym::I2of5},
    {ZBAR_EAN13, Sym::Ean13},
    {ZBAR_EAN8, Sym::Ean8},
    {ZBAR_CODABAR, Sym::Codabar},
    {ZBAR_UPCA, Sym::Upca},
    {ZBAR_UPCE, Sym::Upce},
    {ZBAR_CODE93, Sym::Code93},
    {ZBAR_DATABAR, Sym::DataBar},
    {ZBAR_DATABAR_EXP, Sym::DataBarExpanded},
}};

// Every one-dimensional symbology ZBar reads. Its ISBN forms are left off
// (they rewrite an EAN-13 as another number) and so are the separate EAN
// add-on symbols.
constexpr std::array kAllLinear{ZBAR_CODE128, ZBAR_CODE39, ZBAR_CODE93, ZBAR_I25,     ZBAR_EAN13,
                                ZBAR_EAN8,    ZBAR_UPCA,   ZBAR_UPCE,   ZBAR_CODABAR, ZBAR_DATABAR,
                                ZBAR_DATABAR_EXP};

Sym symOf(zbar_symbol_type_t type) {
    for (const auto& [t, sym] : kTypes) {
        if (t == type) return sym;
    }
    return Sym::Other;
}

// The symbol's type; for a composite (an EAN/UPC symbol joined with its
// add-on), the type of its first component, the main symbol.
zbar_symbol_type_t mainType(const zbar_symbol_t* symbol) {
    auto type = static_cast<zbar_symbol_type_t>(zbar_symbol_get_type(symbol) & ZBAR_SYMBOL);
    if (type != ZBAR_COMPOSITE) return type;
    const zbar_symbol_set_t* components = zbar_symbol_get_components(symbol);
    const zbar_symbol_t* first = components != nullptr ? zbar_symbol_set_first_symbol(components) : nullptr;
    return first != nullptr ? static_cast<zbar_symbol_type_t>(zbar_symbol_get_type(first) & ZBAR_SYMBOL) : type;
}

class ZbarReader final : public BenchReader {
public:
    ZbarReader() : scanner_(zbar_image_scanner_create()) {}
    ~ZbarReader() override { zbar_image_scanner_destroy(scanner_); }

    std::string_view name() const override { return "ZBar"; }

    bool hasSymbology(Sym sym) const override {
        for (const auto& [type, known] : kTypes) {
            if (known == sym) return true;
        }
        return false;
    }

    std::vector<Read> read(const GreyImage& image, const ReadSettings& settings) override {
        enable(settings.only, settings.addOns);
        zbar_image_t* zimage = zbar_image_create();
        zbar_image_set_format(zimage, zbar_fourcc('Y', '8', '0', '0'));
        zbar_image_set_size(zimage, image.width, image.height);
        // ZBar only reads the bytes; no cleanup handler, the image keeps them.
        zbar_image_set_data(zimage, image.pixels, static_cast<unsigned long>(image.width) * image.height, nullptr);
        std::vector<Read> reads;
        if (zbar_scan_image(scanner_, zimage) > 0) {
            for (const zbar_symbol_t* s = zbar_image_first_symbol(zimage); s != nullptr;
                 s = zbar_symbol_next(s)) {
                const std::string_view data(zbar_symbol_get_data(s), zbar_symbol_get_data_length(s));
                reads.push_back(Read{symOf(mainType(s)), asUtf8(data)});
            }
        }
        zbar_image_destroy(zimage);
        return reads;
    }

private:
    void enable(Sym only, bool addOns) {
        if (only == enabled_ && addOns == addOnsEnabled_ && configured_) return;
        zbar_image_scanner_set_config(scanner_, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
        if (only == Sym::Other) {
            for (zbar_symbol_type_t type : kAllLinear) zbar_image_scanner_set_config(scanner_, type, ZBAR_CFG_ENABLE, 1);
        } else {
            for (const auto& [type, sym] : kTypes) {
                if (sym == only) zbar_image_scanner_set_config(scanner_, type, ZBAR_CFG_ENABLE, 1);
            }
            // ZBar decodes UPC-A through its EAN-13 decoder and reads none
            // with UPC-A alone enabled.
            if (only == Sym::Upca) zbar_image_scanner_set_config(scanner_, ZBAR_EAN13, ZBAR_CFG_ENABLE, 1);
        }
        // Add-ons: the EAN-2 and EAN-5 symbologies find them, and with
        // composites enabled ZBar joins one found beside the picture's one
        // EAN/UPC symbol to its text; otherwise, or with more symbols in the
        // picture, the add-on is reported as a symbol of its own. Disabling
        // every symbology above disabled composites too.
        for (zbar_symbol_type_t type : {ZBAR_EAN2, ZBAR_EAN5, ZBAR_COMPOSITE}) {
            zbar_image_scanner_set_config(scanner_, type, ZBAR_CFG_ENABLE, addOns ? 1 : 0);
        }
        enabled_ = only;
        addOnsEnabled_ = addOns;
        configured_ = true;
    }

    zbar_image_scanner_t* scanner_;
    Sym enabled_ = Sym::Other;
    bool addOnsEnabled_ = false;
    bool configured_ = false;
};

}  // namespace

std::unique_ptr<BenchReader> makeZbarReader() { return std::make_unique<ZbarReader>(); }

}  // namespace vantry::bench
