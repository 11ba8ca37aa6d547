// The Options dialog's controls as data: which check box stands for which
// symbology bit or switch, where each sits (in dialog units), and how the
// count of barcodes is shown and read back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/types.h"

namespace vantry {

struct DialogBox {
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
};

struct SymbologyBox {
    std::int32_t id;
    std::string_view text;
    std::uint32_t bit;
    DialogBox box;
};

// The "Barcode Types" page, top to bottom; the mask is rebuilt in this order.
// The symbologies read later stand under the first nine.
constexpr std::int32_t kSymbologyBoxX = 7;
constexpr std::int32_t kSymbologyBoxWidth = 86;
constexpr std::int32_t kSymbologyBoxHeight = 10;
constexpr std::array<SymbologyBox, 13> kSymbologyBoxes = {{
    {1003, "Interleaved 2 of 5", SYM_I2OF5, {kSymbologyBoxX, 7, kSymbologyBoxWidth, kSymbologyBoxHeight}},
    {1004, "Codabar", SYM_CODABAR, {kSymbologyBoxX, 22, kSymbologyBoxWidth, kSymbologyBoxHeight}},
    {1005, "Code 11", SYM_CODE11, {kSymbologyBoxX, 37, kSymbologyBoxWidth, kSymbologyBoxHeight}},
    {1006, "Code 39", SYM_CODE39, {kSymbologyBoxX, 52, kSymbologyBoxWidth, kSymbologyBoxHeight}},
    {1007, "Code 128", SYM_CODE128, {kSymbologyBoxX, 67, kSymbologyBoxWidth, kSymbologyBoxHeight}},
    {1008, "EAN-8", SYM_EAN8, {kSymbologyBoxX, 82, kSymbologyBoxWidth, kSymbologyBoxHeight}},
    {1009, "EAN-13", SYM_EAN13, {kSymbologyBoxX, 97, kSymbologyBoxWidth, kSymbologyBoxHeight}},
    {1010, "UPC-E", SYM_UPCE, {kSymbologyBoxX, 112, kSymbologyBoxWidth, kSymbologyBoxHeight}},
    {1011, "UPC-A", SYM_UPCA, {kSymbologyBoxX, 127, kSymbologyBoxWidth, kSymbologyBoxHeight}},
    {1015, "Code 93", SYM_CODE93, {kSymbologyBoxX, 142, kSymbologyBoxWidth, kSymbologyBoxHeight}},
    {1016, "DataBar", SYM_DATABAR, {kSymbologyBoxX, 157, kSymbologyBoxWidth, kSymbologyBoxHeight}},
    {1017, "DataBar Limited", SYM_DATABAR_LIMITED, {kSymbologyBoxX, 172, kSymbologyBoxWidth, kSymbologyBoxHeight}},
    {1018, "DataBar Expanded", SYM_DATABAR_EXPANDED, {kSymbologyBoxX, 187, kSymbologyBoxWidth, kSymbologyBoxHeight}},
}};

// One box for every symbology the engine reads.
constexpr bool everySymbologyHasABox() {
    std::uint32_t seen = 0;
    for (const SymbologyBox& box : kSymbologyBoxes) seen |= box.bit;
    return seen == SYM_EVERY;
}
static_assert(everySymbologyHasABox());

struct SwitchBox {
    std::int32_t id;
    std::string_view text;
    std::uint8_t DecodeOptions::*field;
    DialogBox box;
};

// The "Linear" page's switches, top to bottom. The identifiers are not in
// that order: "Show Start/Stop" (1005) lies above "Enable Code 39 Extended" (1004).
constexpr std::array<SwitchBox, 8> kSwitchBoxes = {{
    {1003, "Show Check Digit", &DecodeOptions::showCheckDigit, {7, 27, 94, 10}},
    {1005, "Show Start/Stop", &DecodeOptions::showStartStop, {7, 40, 69, 10}},
    {1004, "Enable Code 39 Extended", &DecodeOptions::code39Extended, {7, 53, 99, 10}},
    {1006, "Convert UPC-E to UPC-A", &DecodeOptions::upceToUpca, {7, 66, 95, 10}},
    {1007, "Verify optional check digit", &DecodeOptions::verifyCheckDigit, {7, 79, 103, 10}},
    {1008, "Output Symbology Identifier", &DecodeOptions::showSymbologyId, {7, 91, 137, 10}},
    {1009, "Try harder when nothing is found", &DecodeOptions::tryHarder, {7, 104, 137, 10}},
    {1010, "Read EAN/UPC add-ons", &DecodeOptions::readAddOns, {7, 117, 137, 10}},
}};
static_assert(kSwitchBoxes.size() == 8);

// Below the switches: the fewest digits an Interleaved 2 of 5 symbol must have.
constexpr std::string_view kItfDigitsLabel = "Fewest Interleaved 2 of 5 digits";
constexpr DialogBox kItfDigitsLabelBox = {7, 136, 110, 8};
constexpr std::int32_t kItfDigitsSpinId = 1014;
constexpr DialogBox kItfDigitsSpinBox = {120, 134, 40, 12};
constexpr std::int32_t kFewestItfDigitsShown = 1;
constexpr std::int32_t kMostItfDigitsShown = 255;

constexpr std::string_view kCountLabel = "Find Barcodes";
constexpr DialogBox kCountLabelBox = {7, 9, 53, 8};
constexpr std::int32_t kCountEditId = 1013;
constexpr DialogBox kCountEditBox = {61, 7, 40, 12};
// What the count box holds before the options are shown.
constexpr std::string_view kInitialCountText = "1";

// The count as the box shows it: signed decimal, so a count with its top bit
// set shows as a negative number.
std::string formatCount(std::uint32_t count);

// The count typed into the box: leading blanks are skipped and the decimal
// digits read. A text that does not start with a digit after the blanks
// (empty, a sign, a letter), digits followed by anything but blanks, and a
// number beyond 32 bits are unreadable and give 0.
std::uint32_t parseCount(std::string_view text);

}  // namespace vantry
