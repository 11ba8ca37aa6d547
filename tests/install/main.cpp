// Reads a Code 128 symbol rendered by libzint through the installed engine
// alone: its headers under <vantry/...>, its library, nothing from the tree.
#include <zint.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <vantry/engine/reader.h>

namespace {

constexpr char kText[] = "Vantry-1.0";
constexpr std::uint32_t kMargin = 40;  // white quiet zone around the symbol, in pixels

// Renders kText and copies its first colour channel onto a white canvas.
bool renderSymbol(vantry::GreyImage& grey) {
    zint_symbol* symbol = ZBarcode_Create();
    if (symbol == nullptr) return false;
    symbol->symbology = BARCODE_CODE128;
    symbol->show_hrt = 0;
    const bool ok = ZBarcode_Encode_and_Buffer(symbol, reinterpret_cast<const unsigned char*>(kText),
                                               static_cast<int>(std::strlen(kText)), 0) < ZINT_ERROR;
    if (ok) {
        const auto width = static_cast<std::uint32_t>(symbol->bitmap_width);
        const auto height = static_cast<std::uint32_t>(symbol->bitmap_height);
        grey.allocate(width + 2 * kMargin, height + 2 * kMargin);
        grey.maxValue = 255;
        std::memset(grey.pixels, 255, static_cast<std::size_t>(grey.width) * grey.height);
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) {
                grey.pixels[(y + kMargin) * grey.width + x + kMargin] =
                    symbol->bitmap[3 * (static_cast<std::size_t>(y) * width + x)];
            }
        }
    }
    ZBarcode_Delete(symbol);
    return ok;
}

}  // namespace

int main() {
    vantry::GreyImage grey;
    if (!renderSymbol(grey)) {
        std::fprintf(stderr, "consumer: libzint could not render the symbol\n");
        return 1;
    }
    vantry::DecodeOptions options;
    options.symbologyMask = vantry::SYM_CODE128;
    options.showCheckDigit = 0;
    vantry::Reader reader;
    reader.setOptions(options);
    vantry::ResultList results;
    if (reader.decode(grey, results) != vantry::READER_OK || results.count() != 1) {
        std::fprintf(stderr, "consumer: expected one barcode, found %u\n", results.count());
        return 1;
    }
    const vantry::TextBuffer& text = results[0].text;
    const std::string read(reinterpret_cast<const char*>(text.bytes()), text.length());
    std::printf("consumer: read \"%s\"\n", read.c_str());
    return read == kText ? 0 : 1;
}
