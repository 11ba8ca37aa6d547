#include "engine/symbologies/code128_message.h"

#include "engine/symbologies/code128_table.h"

namespace vantry {
namespace {

constexpr std::uint8_t kCodeA = 0;
constexpr std::uint8_t kCodeB = 1;
constexpr std::uint8_t kCodeC = 2;

constexpr std::uint8_t kFirstControlValue = 64;  // code set A: control characters from here
constexpr std::uint8_t kFirstFunctionValue = 96;
constexpr std::uint8_t kShift = 98;
constexpr std::uint8_t kSwitchToC = 99;
constexpr std::uint8_t kSwitchToBOrFnc4 = 100;  // FNC4 in code set B
constexpr std::uint8_t kSwitchToAOrFnc4 = 101;  // FNC4 in code set A
constexpr std::uint8_t kFnc1 = 102;
constexpr std::uint8_t kCodeCDigitPairs = 100;

constexpr std::uint8_t kPrintableOffset = 32;
constexpr std::uint8_t kControlOffset = 64;
constexpr std::uint8_t kExtendedOffset = 128;
constexpr std::uint8_t kGroupSeparator = 0x1D;
constexpr std::uint8_t kDigitsBase = 10;

// Reads the values one after another, keeping what the earlier ones
// announced: the code set, a pending SHIFT, FNC4's extended characters.
class MessageReader {
public:
    MessageReader(std::uint8_t startValue, ByteBuffer& out)
        : codeSet_(static_cast<std::uint8_t>(startValue - kCode128StartA)), out_(out) {}

    void read(std::uint8_t value) {
        // SHIFT reads the one value after it in the other of code sets A and B.
        const std::uint8_t set = shiftNext_ ? otherOfAAndB(codeSet_) : codeSet_;
        shiftNext_ = false;
        const bool afterFnc4 = lastWasFnc4_;
        lastWasFnc4_ = false;
        const bool switches = isCodeSetSwitch(value, set);
        if (set == kCodeC) {
            readCodeC(value);
        } else {
            readCodeAB(value, set, afterFnc4);
        }
        leading_ = leading_ && switches;
    }

    bool gs1() const { return gs1_; }

private:
    static std::uint8_t otherOfAAndB(std::uint8_t set) { return set == kCodeA ? kCodeB : kCodeA; }

    static bool isCodeSetSwitch(std::uint8_t value, std::uint8_t set) {
        if (set == kCodeC) return value == kSwitchToBOrFnc4 || value == kSwitchToAOrFnc4;
        return value == kSwitchToC || value == (set == kCodeA ? kSwitchToBOrFnc4 : kSwitchToAOrFnc4);
    }

    void readCodeC(std::uint8_t value) {
        if (value < kCodeCDigitPairs) {
            out_.push(static_cast<std::uint8_t>('0' + value / kDigitsBase));
            out_.push(static_cast<std::uint8_t>('0' + value % kDigitsBase));
        } else if (value == kSwitchToBOrFnc4) {
            codeSet_ = kCodeB;
        } else if (value == kSwitchToAOrFnc4) {
            codeSet_ = kCodeA;
        } else if (value == kFnc1) {
            readFnc1();
        }
    }

    // FNC2 and FNC3 yield nothing; so do the start and stop values, which a
    // run may carry as data when its check character lets them through.
    void readCodeAB(std::uint8_t value, std::uint8_t set, bool afterFnc4) {
        if (value < kFirstFunctionValue) {
            appendCharacter(value, set);
        } else if (value == kShift) {
            shiftNext_ = true;
        } else if (value == kSwitchToC) {
            codeSet_ = kCodeC;
        } else if (value == kSwitchToBOrFnc4) {
            if (set == kCodeB) readFnc4(afterFnc4);
            else codeSet_ = kCodeB;
        } else if (value == kSwitchToAOrFnc4) {
            if (set == kCodeA) readFnc4(afterFnc4);
            else codeSet_ = kCodeA;
        } else if (value == kFnc1) {
            readFnc1();
        }
    }

    // One FNC4 lifts the next data character by 128; two in a row switch
    // every following one until the next pair, and meanwhile a single FNC4
    // takes the next one back down.
    void readFnc4(bool afterFnc4) {
        if (afterFnc4) {
            extendedLatched_ = !extendedLatched_;
            extendedNext_ = false;
        } else {
            extendedNext_ = true;
            lastWasFnc4_ = true;
        }
    }

    // FNC1 before any data marks a GS1-128 symbol; later it separates a
    // variable-length field from the next and stands for ASCII GS.
    void readFnc1() {
        if (leading_) {
            gs1_ = true;
        } else {
            out_.push(kGroupSeparator);
        }
    }

    void appendCharacter(std::uint8_t value, std::uint8_t set) {
        const bool control = set == kCodeA && value >= kFirstControlValue;
        auto character = static_cast<std::uint8_t>(control ? value - kControlOffset : value + kPrintableOffset);
        if (extendedLatched_ != extendedNext_) character = static_cast<std::uint8_t>(character + kExtendedOffset);
        extendedNext_ = false;
        out_.push(character);
    }

    std::uint8_t codeSet_;
    ByteBuffer& out_;
    bool shiftNext_ = false;
    bool lastWasFnc4_ = false;
    bool extendedNext_ = false;
    bool extendedLatched_ = false;
    bool leading_ = true;
    bool gs1_ = false;
};

}  // namespace

bool appendCode128Message(std::uint8_t startValue, const std::uint8_t* values, std::uint32_t count,
                          ByteBuffer& out) {
    MessageReader reader(startValue, out);
    for (std::uint32_t i = 0; i < count; ++i) reader.read(values[i]);
    return reader.gs1();
}

}  // namespace vantry
