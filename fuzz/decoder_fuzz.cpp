// Every symbology decoder's locate and decode on arbitrary element widths.
//
// Input: a selector byte (low nibble: the decoder, taken modulo 9 in the
// scanner's order, line searchers first; bit 4: locate on a whole line
// instead of decode on a run), an options byte (bit 0 verify check digit,
// 1 show check digit, 2 show start/stop, 3 Code 39 Full ASCII, 4 UPC-E as
// UPC-A), then the widths: one byte each, or 0xFF followed by a 24-bit
// little-endian width for long elements.
//
// The widths keep the shapes the scanner produces: in a line element 0 (the
// light stretch before the first bar) may be 0 and every other element is at
// least 1 sample wide; a run starts and ends with a bar, so it has an odd
// number of elements, and its bar count matches.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/decoder_set.h"
#include "fuzz/fuzz_input.h"

namespace {

using vantry::DecodeOptions;
using vantry::ElementList;
using vantry::fuzz::FuzzInput;

constexpr std::uint8_t kLongWidth = 0xFF;
constexpr std::uint8_t kLocateBit = 0x10;
constexpr std::uint8_t kDecoderBits = 0x0F;
constexpr std::uint32_t kDecoderCount = 9;

DecodeOptions optionsFrom(std::uint8_t flags) {
    DecodeOptions options;
    options.symbologyMask = vantry::SYM_ALL;
    options.verifyCheckDigit = flags & 0x01;
    options.showCheckDigit = (flags >> 1) & 0x01;
    options.showStartStop = (flags >> 2) & 0x01;
    options.code39Extended = (flags >> 3) & 0x01;
    options.upceToUpca = (flags >> 4) & 0x01;
    return options;
}

std::vector<std::uint32_t> readWidths(FuzzInput& in, bool line) {
    std::vector<std::uint32_t> widths;
    while (!in.empty()) {
        const std::uint8_t b = in.byte();
        std::uint32_t width = b == kLongWidth ? in.u24() : b;
        const bool mayBeEmpty = line && widths.empty();
        if (width == 0 && !mayBeEmpty) width = 1;
        widths.push_back(width);
    }
    // A run ends with a bar: an even count loses its last element.
    if (!line && widths.size() % 2 == 0 && !widths.empty()) widths.pop_back();
    return widths;
}

void fill(ElementList& elements, const std::vector<std::uint32_t>& widths) {
    // Decoders read only the widths; the positions are left at 0.
    elements.clear();
    for (std::uint32_t width : widths) elements.push(vantry::Element{width, 0, 0});
}

vantry::SymbologyDecoder& pick(vantry::DecoderSet& decoders, std::uint32_t index) {
    const auto searchers = decoders.lineSearchers();
    const auto runReaders = decoders.runReaders();
    if (index < searchers.size()) return *searchers[index];
    return *runReaders[index - searchers.size()];
}

// A located symbol must lie on the line: the scanner reads the elements
// between first and last.
void checkLocate(const ElementList& line, std::int32_t first, std::int32_t last) {
    const auto count = static_cast<std::int32_t>(line.count());
    if (first < 0 || last < first || last >= count) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::uint8_t selector = in.byte();
    const DecodeOptions options = optionsFrom(in.byte());
    const bool locate = (selector & kLocateBit) != 0;

    static vantry::DecoderSet decoders;
    decoders.setOptions(&options);
    vantry::SymbologyDecoder& decoder = pick(decoders, (selector & kDecoderBits) % kDecoderCount);

    ElementList elements;
    fill(elements, readWidths(in, locate));
    if (locate) {
        std::int32_t first = -1;
        std::int32_t last = -1;
        if (decoder.locate(elements, first, last) == vantry::DECODE_OK) {
            checkLocate(elements, first, last);
            decoder.text.cStr();
        }
        return 0;
    }
    if (elements.count() == 0) return 0;
    const std::uint32_t barCount = (elements.count() + 1) / 2;
    if (decoder.decode(elements, barCount) == vantry::DECODE_OK) decoder.text.cStr();
    return 0;
}
