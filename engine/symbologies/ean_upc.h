// The EAN/UPC family. UpcaDecoder measures digits, checks guards, searches
// lines and runs the common decoding sequence; EAN-13 and EAN-8 change only
// the digit count, the meaning of the left half's parities and the check
// digit weighting. UPC-E (upce.h) reuses the measurement with its own guards.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/symbologies/decoder.h"
#include "engine/symbologies/ean_upc_layout.h"
#include "engine/symbologies/line_share.h"

namespace vantry {

// Between an EAN/UPC symbol's own digits and its add-on's, in data and text.
constexpr std::uint8_t kAddOnSeparator = ' ';

// The order in which a window's elements are read: as listed, or from the
// end, which yields the digits of a reversed symbol in symbol order.
enum class ReadDirection : std::uint8_t { Backward = 0, Forward = 1 };

class UpcaDecoder : public SymbologyDecoder {
public:
    UpcaDecoder();

    // Tries a window at every bar of the line; the guards alone delimit the
    // symbol, so no quiet zone is needed.
    int locate(const ElementList& line, std::int32_t& first, std::int32_t& last) override;
    // The run must be exactly one symbol: bar and element counts must fit.
    int decode(const ElementList& run, std::uint32_t barCount) override;
    std::uint32_t symbology() const override;

    // The line searches of the decoders given the same share (see
    // DecoderSet) measure a line once between them; null: alone.
    void shareLines(LineShare* share) { share_ = share; }

protected:
    UpcaDecoder(std::uint32_t halfDigits, std::uint32_t barCount, std::uint32_t elementCount);

    // Whether the light elements around a symbol found by the line search at
    // `start` let it stand; the full-width symbols need no quiet zone.
    virtual bool marginsFit(const ElementList& line, std::uint32_t start) const;
    // A cheap necessary condition of the guards that decodeWindow checks,
    // tested first at each position of the line search, where most windows
    // fail. Positions are those of the line the search is running on.
    virtual bool guardsMayFit(std::uint32_t start) const;
    // The first start from `start` on, in steps of two up to finalStart,
    // whose guards may fit; beyond finalStart when there is none. Each
    // decoder tests its own guardsMayFit here, not through a virtual call
    // per start.
    virtual std::uint32_t nextFittingStart(std::uint32_t start, std::uint32_t finalStart) const;
    // Decoders whose guardsMayFit agree at every start have the same shape.
    virtual std::uint32_t guardShape() const { return elementCount_; }
    // Whether the pair of elements from `first` may measure 2 modules against
    // the digit of four elements from `digit`; never false where
    // pairIsGuardWidth holds. Defined here so that the guard checks of every
    // EAN/UPC decoder inline it: the line searches test it at every start.
    //
    // classifyModules puts the pair at 2 modules when it lies between 1.5 and
    // 2.5 modules of the digit, digitWidth / 7 each. Doubled, in whole
    // numbers: 3 * digitWidth <= 14 * pair < 5 * digitWidth. The bounds here
    // are one unit wider on each side, far more than the rounding of the
    // measured bounds.
    bool mayBeGuardPair(std::uint32_t first, std::uint32_t digit) const {
        constexpr std::uint64_t kDigitModules = ean::kDigitModules;
        constexpr std::uint64_t kPairModules = 2;
        constexpr std::uint64_t kDoubledModules = 2 * kDigitModules;
        constexpr std::uint64_t kDoubledLower = 2 * kPairModules - 1;
        constexpr std::uint64_t kDoubledUpper = 2 * kPairModules + 1;
        const std::uint64_t digitWidth = widthOf(digit, kElementsPerDigit);
        const std::uint64_t pair = kDoubledModules * widthOf(first, 2);
        return pair + 1 >= kDoubledLower * digitWidth && pair <= kDoubledUpper * digitWidth + 1;
    }

    // The steps below receive a pointer to the first of elementCount_
    // elements; the callers have checked that the list holds them all.
    virtual int decodeWindow(const Element* window);
    // Appends the left-half digits to data; DECODE_REVERSED asks for a retry
    // in the other direction.
    virtual int decodeLeftHalf(const Element* window, ReadDirection direction);
    virtual int decodeRightHalf(const Element* window, ReadDirection direction);
    virtual bool checkDigitValid() const;

    struct DigitReading {
        std::uint8_t digit = 0;
        bool evenParity = false;
    };
    static constexpr std::uint32_t kElementsPerDigit = ean::kDigitElements;
    // A digit's four widths, space first in reading order.
    using DigitWidths = std::array<std::uint64_t, kElementsPerDigit>;

    // Reads digit `index` (0 .. 2h - 1) of the window; nothing when its
    // widths match no digit.
    std::optional<DigitReading> measureDigit(const Element* window, std::uint32_t index,
                                             ReadDirection direction);
    std::optional<DigitReading> measureWidths(const DigitWidths& y);
    // Sets the module bounds from the total width of digit `index`.
    void setBoundsFromDigit(const Element* window, std::uint32_t index, ReadDirection direction);
    // True when the two elements together measure 2 modules by the current bounds.
    bool pairIsGuardWidth(const Element* window, std::uint32_t first, std::uint32_t second) const;
    // The list position of the window element that a reading in `direction`
    // finds at `position`.
    std::uint32_t readingPosition(std::uint32_t position, ReadDirection direction) const;
    bool showCheckDigit() const;
    static std::uint8_t digitCharacter(std::uint8_t digit);

    const std::uint32_t halfDigits_;
    const std::uint32_t barCount_;
    const std::uint32_t elementCount_;

private:
    static constexpr std::uint32_t kModuleBoundCount = 5;

    // Add-ons (ean_upc_addon.cpp): after a symbol was read from the window at
    // `start` of `line`, a 2- or 5-digit add-on beside it is appended to data
    // and text after a space.
    bool addOnsWanted() const;
    void appendAddOn(const ElementList& line, std::uint32_t start);

    // UpcaDecoder's guardsMayFit, inlined into the line search's loop over starts.
    bool fullGuardsMayFit(std::uint32_t start) const;

    std::uint32_t digitStart(std::uint32_t index) const;
    DigitWidths spaceFirstWidths(const Element* window, std::uint32_t index,
                                 ReadDirection direction) const;
    void setModuleBounds(std::uint64_t digitWidth);
    std::uint32_t classifyModules(std::uint64_t sum) const;
    bool checkStartGuard(const Element* window);
    bool checkEndGuard(const Element* window);
    bool checkMiddleGuard(const Element* window);

    // Tries the window at `start`; DECODE_OK when a symbol stands there.
    int tryWindow(const ElementList& line, std::uint32_t start);

    // The line search's running sums of element widths: entry i is the sum
    // of the line's first i widths, so any stretch's width is one subtraction.
    // Shared with the other decoders of a set, or the decoder's own.
    const PodList<std::uint64_t>* widthSums_ = nullptr;
    PodList<std::uint64_t> ownSums_;
    LineShare* share_ = nullptr;
    std::uint64_t widthOf(std::uint32_t first, std::uint32_t count) const {
        return (*widthSums_)[first + count] - (*widthSums_)[first];
    }
    // Borders at 1.5, 2.5, 3.5, 4.5 and 5.5 modules of the digit last measured.
    std::array<double, kModuleBoundCount> moduleBounds_{};
};

class Ean13Decoder : public UpcaDecoder {
public:
    Ean13Decoder() = default;
    std::uint32_t symbology() const override;

protected:
    // Accepts both parities and derives the leading digit from their pattern.
    int decodeLeftHalf(const Element* window, ReadDirection direction) override;
    bool checkDigitValid() const override;
};

class Ean8Decoder : public UpcaDecoder {
public:
    Ean8Decoder();
    std::uint32_t symbology() const override;
};

}  // namespace vantry
