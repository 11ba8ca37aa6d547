#include "engine/symbologies/decoder.h"

namespace vantry {

int SymbologyDecoder::locate(const ElementList&, std::int32_t&, std::int32_t&) {
    return DECODE_NOT_FOUND;
}

void SymbologyDecoder::formText(bool dropLast, char open, char close) {
    constexpr std::uint32_t kFramingRoom = 5;
    text.clear();
    text.reserve(data.length() + kFramingRoom);
    if (open != 0) text.push(static_cast<std::uint8_t>(open));
    const std::uint32_t shown = dropLast && data.length() != 0 ? data.length() - 1 : data.length();
    text.append(data.bytes(), shown);
    if (close != 0) text.push(static_cast<std::uint8_t>(close));
}

bool mod10Valid(const std::uint8_t* digits, std::uint32_t length, Mod10Weighting weighting) {
    if (length == 0) return false;
    const std::uint32_t tripledParity = weighting == Mod10Weighting::ThreeOnEven ? 0 : 1;
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i + 1 < length; ++i) {
        const std::uint32_t digit = static_cast<std::uint32_t>(digits[i] - '0');
        sum += (i % 2 == tripledParity) ? 3 * digit : digit;
    }
    const std::uint32_t check = static_cast<std::uint32_t>(digits[length - 1] - '0');
    return check == (10 - sum % 10) % 10;
}

}  // namespace vantry
