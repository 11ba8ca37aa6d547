/*
 * Turns the data bits of a symbol into a GS1 element string by matching a method prefix, then
 * running either a fixed-field decoder or the general-purpose one. decodeExpandedMessage picks the
 * method and hands the same ExpandedBits to MessageWriter and to the weight helpers, so each step
 * must consume exactly its own bits before the next one starts. General-purpose data is a small
 * state machine: each step reads one code in the current mode, appends characters or switches
 * mode, and leaves the rest to the loop. Output is appended as it is decoded, so a false result
 * can leave a partial string in the buffer.
 */
#include "engine/symbologies/databar_expanded_message.h"

#include <array>

#include "engine/symbologies/databar_character.h"

namespace vantry {
namespace {

constexpr std::uint8_t kGroupSeparator = 0x1D;  // FNC1 between fields

// Bits of the fields of the compressed methods.
constexpr std::uint32_t kLinkageBits = 1;
constexpr std::uint32_t kVariableLengthBits = 2;  // symbol length parity and size, told by the symbol itself
constexpr std::uint32_t kGtinDigitBits = 4;
constexpr std::uint32_t kGtinTripleBits = 10;
constexpr std::uint32_t kGtinTriples = 4;
constexpr std::uint32_t kWeight3103Bits = 15;
constexpr std::uint32_t kWeight320xBits = 15;
constexpr std::uint32_t kWeight320xSecondRange = 10000;  // from here AI 3203 (two decimals) less this
constexpr std::uint32_t kDecimalsBits = 2;
constexpr std::uint32_t kCurrencyBits = 10;
constexpr std::uint32_t kWeightDatedBits = 20;
constexpr std::uint32_t kWeightDatedSplit = 100000;  // the highest digit tells the AI's decimals
constexpr std::uint32_t kDateBits = 16;
// 100 years * 12 months * 32 day slots, the first number past the coded dates.
constexpr std::uint32_t kNoDate = 38400;
constexpr std::uint32_t kDaysField = 32;
constexpr std::uint32_t kMonthsField = 12;

// General-purpose encodation.
constexpr std::uint32_t kNumericPairBits = 7;
constexpr std::uint32_t kNumericDigitBits = 4;
// Pair codes start at 8 because 0 to 7 begin with 0000 in seven bits, which is the latch to
// alphanumeric.
constexpr std::uint32_t kNumericPairBase = 8;
constexpr std::uint32_t kNumericFnc1 = 10;  // as one digit of a pair
constexpr std::uint32_t kLatchBits = 3;     // 000: to numeric
constexpr std::uint32_t kAlphaLatchBits = 4;  // 0000 from numeric
constexpr std::uint32_t kShortBits = 5;
constexpr std::uint32_t kShortLatch = 4;      // 00100: alphanumeric <-> ISO 646
constexpr std::uint32_t kShortFnc1 = 15;
constexpr std::uint32_t kShortDigitBase = 5;  // 5 to 14: digits
constexpr std::uint32_t kShortDigitEnd = 15;
constexpr std::uint32_t kAlphaLongBits = 6;
constexpr std::uint32_t kAlphaLetterBase = 32;  // 32 to 57: A to Z
constexpr std::uint32_t kAlphaLetterEnd = 58;
constexpr std::uint32_t kAlphaPunctuationEnd = 63;
constexpr std::array<char, 5> kAlphaPunctuation = {'*', ',', '-', '.', '/'};
static_assert(kAlphaLetterEnd + kAlphaPunctuation.size() == kAlphaPunctuationEnd);
constexpr std::uint32_t kIsoLetterBits = 7;
constexpr std::uint32_t kIsoFirstLetterPrefix = 16;  // 5-bit prefixes 16 to 28 open 7-bit letters
// Prefixes fix the code length: 16 to 28 extended by two bits give 64 to 115, and 29 extended by
// three bits starts at 232, the punctuation base.
constexpr std::uint32_t kIsoPunctuationPrefix = 29;
constexpr std::uint32_t kIsoUpperBase = 64;  // 64 to 89: A to Z
constexpr std::uint32_t kIsoLowerBase = 90;  // 90 to 115: a to z
constexpr std::uint32_t kIsoLowerEnd = 116;
constexpr std::uint32_t kIsoPunctuationBits = 8;
constexpr std::uint32_t kIsoPunctuationBase = 232;
constexpr std::array<char, 21> kIsoPunctuation = {'!', '"', '%', '&', '\'', '(', ')', '*', '+', ',', '-',
                                                   '.', '/', ':', ';', '<', '=', '>', '?', '_', ' '};

enum class Mode { Numeric, Alpha, Iso646 };

// Holds references, so the reader and the buffer must outlive it. The reader is shared with the
// caller, which reads fields between calls and relies on the position the writer left behind.
class MessageWriter {
public:
    MessageWriter(ExpandedBits& bits, ByteBuffer& out) : bits_(bits), out_(out) {}

    void text(const char* s) {
        while (*s != 0) out_.push(static_cast<std::uint8_t>(*s++));
    }
    // value as exactly `digits` decimal digits.
    void number(std::uint32_t value, std::uint32_t digits) {
        // Filled from the right, which pads with leading zeros: 37 in three digits gives "037".
        // Digits above the requested count are dropped, and digits may not exceed the ten places
        // here.
        std::array<std::uint8_t, 10> room{};
        for (std::uint32_t i = digits; i > 0; --i) {
            room[i - 1] = static_cast<std::uint8_t>('0' + value % 10);
            value /= 10;
        }
        out_.append(room.data(), digits);
    }

    // "01", the indicator digit and twelve digits from 10-bit triples, the check digit.
    bool gtin(std::uint32_t indicator) {
        if (bits_.remaining() < kGtinTriples * kGtinTripleBits) return false;
        text("01");
        // Taken after "01", so that the check digit is worked out from the indicator and the
        // twelve digits, without the AI.
        const std::uint32_t start = out_.length();
        number(indicator, 1);
        for (std::uint32_t i = 0; i < kGtinTriples; ++i) {
            const std::uint32_t triple = bits_.read(kGtinTripleBits);
            // Ten bits reach 1023, but a triple holds three decimal digits.
            if (triple > 999) return false;
            number(triple, 3);
        }
        out_.push(gtinCheckDigit(out_.bytes() + start));
        return true;
    }

    bool generalPurpose();

private:
    bool numeric(Mode& mode);
    bool alpha(Mode& mode);
    bool iso646(Mode& mode);
    void shortValue(std::uint32_t value, Mode& mode);
    bool isPadding(Mode mode) const;

    ExpandedBits& bits_;
    ByteBuffer& out_;
};

// Padding after the last field: the bits of an alphanumeric latch, cut
// short, or in numeric mode fewer bits than a digit takes.
bool MessageWriter::isPadding(Mode mode) const {
    const std::uint32_t left = bits_.remaining();
    if (mode == Mode::Numeric) return left < kNumericDigitBits;
    // The length test must come first, as it keeps the shift from going negative. With four bits
    // left the padding is 0010, with three it is 001.
    return left < kShortBits && bits_.peek(left) == (kShortLatch >> (kShortBits - left));
}

void MessageWriter::shortValue(std::uint32_t value, Mode& mode) {
    if (value == kShortLatch) {
        mode = mode == Mode::Alpha ? Mode::Iso646 : Mode::Alpha;
    } else if (value == kShortFnc1) {
        out_.push(kGroupSeparator);
        mode = Mode::Numeric;
        // Some printers follow the FNC1 with a numeric latch it already implies.
        if (bits_.remaining() >= kNumericPairBits && bits_.peek(kNumericPairBits) < kNumericPairBase) {
            bits_.skip(kLatchBits);
        }
    } else {
        // Both callers pass 4 to 15 only, so 5 to 14 remain here: 9 gives '4'.
        out_.push(static_cast<std::uint8_t>('0' + value - kShortDigitBase));
    }
}

bool MessageWriter::numeric(Mode& mode) {
    if (bits_.remaining() < kNumericPairBits) {
        // With four to six bits left there is room for one last digit, stored plus one: 5 gives
        // '4', and 0 writes nothing. At most two bits remain afterwards, so the loop in
        // generalPurpose ends.
        const std::uint32_t v = bits_.read(kNumericDigitBits);
        if (v > 10) return false;
        if (v > 0) out_.push(static_cast<std::uint8_t>('0' + v - 1));
        return true;
    }
    if (bits_.peek(kAlphaLatchBits) == 0) {
        bits_.skip(kAlphaLatchBits);
        mode = Mode::Alpha;
        return true;
    }
    const std::uint32_t v = bits_.read(kNumericPairBits);
    if (v < kNumericPairBase) return false;
    // A pair is 11 * first + second + 8, so 48 gives 40, which is 3 and 7. Base 11 leaves room for
    // FNC1 as a digit in either place.
    const std::uint32_t first = (v - kNumericPairBase) / 11;
    const std::uint32_t second = (v - kNumericPairBase) % 11;
    if (first > kNumericFnc1) return false;
    for (const std::uint32_t digit : {first, second}) {
        out_.push(digit == kNumericFnc1 ? kGroupSeparator : static_cast<std::uint8_t>('0' + digit));
    }
    return true;
}

bool MessageWriter::alpha(Mode& mode) {
    // The leading bit gives the length: codes starting with 1 take six bits, the others three or
    // five. As an example, 34 is 'C'.
    if (bits_.peek(1) == 1) {
        const std::uint32_t v = bits_.read(kAlphaLongBits);
        if (v >= kAlphaLetterBase && v < kAlphaLetterEnd) {
            out_.push(static_cast<std::uint8_t>('A' + v - kAlphaLetterBase));
            return true;
        }
        if (v >= kAlphaLetterEnd && v < kAlphaPunctuationEnd) {
            out_.push(static_cast<std::uint8_t>(kAlphaPunctuation[v - kAlphaLetterEnd]));
            return true;
        }
        return false;
    }
    // Must be tested before five bits are read, since the latch is only three bits long.
    if (bits_.peek(kLatchBits) == 0) {
        bits_.skip(kLatchBits);
        mode = Mode::Numeric;
        return true;
    }
    const std::uint32_t v = bits_.read(kShortBits);
    if (v < kShortLatch || v > kShortDigitEnd) return false;
    shortValue(v, mode);
    return true;
}

bool MessageWriter::iso646(Mode& mode) {
    if (bits_.peek(kLatchBits) == 0) {
        bits_.skip(kLatchBits);
        mode = Mode::Numeric;
        return true;
    }
    // Only peeked, because the prefix decides whether five, seven or eight bits are to be
    // consumed.
    const std::uint32_t prefix = bits_.peek(kShortBits);
    if (prefix < kIsoFirstLetterPrefix) {
        const std::uint32_t v = bits_.read(kShortBits);
        if (v < kShortLatch) return false;
        shortValue(v, mode);
        return true;
    }
    if (prefix < kIsoPunctuationPrefix) {
        const std::uint32_t v = bits_.read(kIsoLetterBits);
        if (v < kIsoUpperBase || v >= kIsoLowerEnd) return false;
        out_.push(static_cast<std::uint8_t>(v < kIsoLowerBase ? 'A' + v - kIsoUpperBase : 'a' + v - kIsoLowerBase));
        return true;
    }
    const std::uint32_t v = bits_.read(kIsoPunctuationBits);
    // The eight-bit codes in use are 232 to 252; 253 to 255 have no character.
    if (v < kIsoPunctuationBase || v >= kIsoPunctuationBase + kIsoPunctuation.size()) return false;
    out_.push(static_cast<std::uint8_t>(kIsoPunctuation[v - kIsoPunctuationBase]));
    return true;
}

bool MessageWriter::generalPurpose() {
    // General-purpose data starts out numeric, whichever method came before it.
    Mode mode = Mode::Numeric;
    while (bits_.remaining() >= kLatchBits) {
        if (isPadding(mode)) break;
        // remaining() is unsigned and wraps to a huge number once the position passes the end, so
        // a value larger than before reveals an overrun.
        const std::uint32_t before = bits_.remaining();
        bool ok = false;
        switch (mode) {
            case Mode::Numeric: ok = numeric(mode); break;
            case Mode::Alpha: ok = alpha(mode); break;
            case Mode::Iso646: ok = iso646(mode); break;
        }
        // A field read past the last bit was never printed.
        if (!ok || bits_.remaining() > before) return false;
    }
    // An FNC1 that ends the data separates nothing.
    if (out_.length() != 0 && out_[out_.length() - 1] == kGroupSeparator) out_.truncate(out_.length() - 1);
    return true;
}

bool compressedWeight(MessageWriter& writer, ExpandedBits& bits, const char* ai, std::uint32_t fieldBits) {
    if (bits.remaining() < fieldBits) return false;
    writer.text(ai);
    // Fifteen bits reach at most 32767, so six digits hold any weight: 1750 becomes "001750".
    writer.number(bits.read(fieldBits), 6);
    return true;
}

// 01 + 310x or 320x, and a date (AI 11, 13, 15 or 17) unless none was given.
bool datedWeight(MessageWriter& writer, ExpandedBits& bits, std::uint32_t method) {
    constexpr std::array<const char*, 4> kDateAis = {"11", "13", "15", "17"};
    // The lowest bit of method picks the unit and the two above it the date AI: 5 is odd, so 320x,
    // and 5 / 2 = 2 selects "15".
    const bool pounds = method % 2 == 1;
    const char* dateAi = kDateAis[(method / 2) % 4];
    if (!writer.gtin(9) || bits.remaining() < kWeightDatedBits + kDateBits) return false;
    const std::uint32_t weight = bits.read(kWeightDatedBits);
    writer.text(pounds ? "320" : "310");
    // This digit completes the four-digit AI: 301234 gives 3 and then 001234, so "3103001234" for
    // kilograms.
    writer.number(weight / kWeightDatedSplit, 1);
    writer.number(weight % kWeightDatedSplit, 6);
    std::uint32_t date = bits.read(kDateBits);
    if (date == kNoDate) return true;
    if (date > kNoDate) return false;
    // The date is (year * 12 + month - 1) * 32 + day. 9295 leaves day 15 and 290, which leaves
    // month 2 + 1 = 3 and year 24, written "240315". A day of 0 is written as "00".
    const std::uint32_t day = date % kDaysField;
    date /= kDaysField;
    const std::uint32_t month = date % kMonthsField + 1;
    const std::uint32_t year = date / kMonthsField;
    writer.text(dateAi);
    writer.number(year, 2);
    writer.number(month, 2);
    writer.number(day, 2);
    return true;
}

}  // namespace

// Bit 14 of the stream, for example, is in values_[1], shifted down by 11 - 2 = 9. The position
// does not move, so callers can test several prefixes in turn.
std::uint32_t ExpandedBits::peek(std::uint32_t n) const {
    std::uint32_t v = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t at = position_ + i;
        std::uint32_t bit = 0;
        if (at < size_) bit = (values_[at / 12] >> (11 - at % 12)) & 1U;
        v = (v << 1) | bit;
    }
    return v;
}

bool decodeExpandedMessage(const std::uint16_t* values, std::uint32_t count, ByteBuffer& out) {
    out.clear();
    ExpandedBits bits(values, count);
    MessageWriter writer(bits, out);
    bits.skip(kLinkageBits);
    // No prefix is the start of another, so the methods can be told apart from the shortest up.
    // Linkage, method, length and indicator bits take eight at most and fit in the first
    // character.
    if (bits.peek(1) == 1) {  // 1: 01 and any AIs
        bits.skip(1 + kVariableLengthBits);
        const std::uint32_t indicator = bits.read(kGtinDigitBits);
        // The order matters: the GTIN has to be consumed and written before the general-purpose
        // data behind it. Nothing need follow the GTIN, whereas the next method rejects an empty
        // result.
        return indicator <= 9 && writer.gtin(indicator) && writer.generalPurpose();
    }
    if (bits.peek(2) == 0) {  // 00: any AIs
        bits.skip(2 + kVariableLengthBits);
        return writer.generalPurpose() && out.length() != 0;
    }
    switch (bits.peek(4)) {
        case 0b0100:  // 01 + 3103
            bits.skip(4);
            // The indicator 9 is not among the bits; this method and those below imply it.
            return writer.gtin(9) && compressedWeight(writer, bits, "3103", kWeight3103Bits);
        case 0b0101: {  // 01 + 3202 or 3203
            bits.skip(4);
            if (!writer.gtin(9) || bits.remaining() < kWeight320xBits) return false;
            const std::uint32_t weight = bits.read(kWeight320xBits);
            // 12345 is at or above 10000, so it becomes AI 3203 with 002345, while 9999 stays AI
            // 3202 with 009999.
            const bool second = weight >= kWeight320xSecondRange;
            writer.text(second ? "3203" : "3202");
            writer.number(second ? weight - kWeight320xSecondRange : weight, 6);
            return true;
        }
        default: break;
    }
    const std::uint32_t five = bits.peek(5);
    if (five == 0b01100 || five == 0b01101) {  // 01 + 392x or 393x and the amount
        const bool currency = five == 0b01101;
        bits.skip(5 + kVariableLengthBits);
        if (!writer.gtin(9) || bits.remaining() < kDecimalsBits + (currency ? kCurrencyBits : 0)) return false;
        writer.text(currency ? "393" : "392");
        writer.number(bits.read(kDecimalsBits), 1);
        if (currency) {
            const std::uint32_t iso4217 = bits.read(kCurrencyBits);
            if (iso4217 > 999) return false;
            writer.number(iso4217, 3);
        }
        // Remembers where the amount starts. generalPurpose drops a closing separator, so a field
        // holding only FNC1 adds no length and is rejected as well.
        const std::uint32_t before = out.length();
        return writer.generalPurpose() && out.length() > before;
    }
    // What gets here begins with 0111, so the seven bits are 56 to 63 and datedWeight receives 0
    // to 7.
    const std::uint32_t seven = bits.read(7);
    constexpr std::uint32_t kFirstDated = 0b0111000;
    if (seven < kFirstDated) return false;
    return datedWeight(writer, bits, seven - kFirstDated);
}

}  // namespace vantry
