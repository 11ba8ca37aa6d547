// The interface every symbology decoder implements, its status codes, and the
// helpers they share for forming text and checking modulo 10 check digits.
#pragma once

#include <cstdint>

#include "engine/types.h"

namespace vantry {

// Status codes of locate, decode and the EAN/UPC internal steps. The scanner
// only distinguishes zero from non-zero; the codes drive the decoders' own flow.
constexpr int DECODE_OK = 0;
constexpr int DECODE_NOT_FOUND = 1;
constexpr int DECODE_NO_START_STOP = 1001;
constexpr int DECODE_BAD_SHAPE = 1002;
constexpr int DECODE_BAD_CHARACTER = 1003;
constexpr int DECODE_BAD_CHECK = 1004;
constexpr int DECODE_NO_START_GUARD = 1005;
constexpr int DECODE_NO_END_GUARD = 1006;
constexpr int DECODE_NO_MIDDLE_GUARD = 1007;
constexpr int DECODE_REVERSED = 1008;

class SymbologyDecoder {
public:
    SymbologyDecoder() = default;
    SymbologyDecoder(const SymbologyDecoder&) = delete;
    SymbologyDecoder& operator=(const SymbologyDecoder&) = delete;
    virtual ~SymbologyDecoder() = default;

    // Searches a whole scan line (element 0 light, bars at odd positions) and
    // reports the positions of the symbol's first and last bar. Decoders
    // without a line search leave first and last untouched.
    virtual int locate(const ElementList& line, std::int32_t& first, std::int32_t& last);

    // Decodes a run cut out between quiet zones; it must be exactly one symbol.
    virtual int decode(const ElementList& run, std::uint32_t barCount) = 0;

    virtual std::uint32_t symbology() const = 0;

    // After a successful call: the result's GS1 mark (types.h), GS1_NONE for
    // symbologies whose data are not GS1 element strings.
    virtual std::uint8_t gs1Mark() const { return GS1_NONE; }

    ByteBuffer data;
    const DecodeOptions* options = nullptr;
    TextBuffer text;
    std::uint8_t forward = 0;

protected:
    // text = [open] data (without its last byte when dropLast) [close];
    // a zero open or close byte is left out.
    void formText(bool dropLast, char open = 0, char close = 0);
};

// Weight 3 falls on the even positions (UPC-A, EAN-8, UPC-E, Interleaved 2 of
// 5) or on the odd positions (EAN-13); either way on the rightmost data digit.
enum class Mod10Weighting { ThreeOnEven, ThreeOnOdd };

// True when the last of the `length` digit characters is the modulo 10 check
// digit of the others.
bool mod10Valid(const std::uint8_t* digits, std::uint32_t length, Mod10Weighting weighting);

}  // namespace vantry
