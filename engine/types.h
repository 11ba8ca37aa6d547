// The records and containers exchanged between the application, the reader,
// the scanner and the symbology decoders.
#pragma once

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "containers.h"

namespace vantry {

// Symbology bits of DecodeOptions::symbologyMask and BarcodeResult::symbology.
constexpr std::uint32_t SYM_CODE128 = 0x1;
constexpr std::uint32_t SYM_CODE39 = 0x2;
constexpr std::uint32_t SYM_I2OF5 = 0x4;
constexpr std::uint32_t SYM_EAN13 = 0x8;
constexpr std::uint32_t SYM_EAN8 = 0x10;
constexpr std::uint32_t SYM_CODABAR = 0x20;
constexpr std::uint32_t SYM_CODE11 = 0x40;
constexpr std::uint32_t SYM_UPCA = 0x80;
constexpr std::uint32_t SYM_UPCE = 0x100;
// The nine symbologies read first; stored choices of 511 keep meaning them.
constexpr std::uint32_t SYM_ALL = 0x1FF;
static_assert((SYM_CODE128 | SYM_CODE39 | SYM_I2OF5 | SYM_EAN13 | SYM_EAN8 | SYM_CODABAR | SYM_CODE11 | SYM_UPCA |
               SYM_UPCE) == SYM_ALL,
              "SYM_ALL is exactly the nine first symbologies");
constexpr std::uint32_t SYM_CODE93 = 0x200;
// The stacked forms of DataBar and DataBar Expanded belong to their family's bit.
constexpr std::uint32_t SYM_DATABAR = 0x400;
constexpr std::uint32_t SYM_DATABAR_LIMITED = 0x800;
constexpr std::uint32_t SYM_DATABAR_EXPANDED = 0x1000;
// Every symbology the engine reads.
constexpr std::uint32_t SYM_EVERY = SYM_ALL | SYM_CODE93 | SYM_DATABAR | SYM_DATABAR_LIMITED | SYM_DATABAR_EXPANDED;

// An 8-bit grey picture, row-major, no padding; 0 is black, 255 white.
class GreyImage {
public:
    GreyImage() = default;
    GreyImage(const GreyImage&) = delete;
    GreyImage& operator=(const GreyImage&) = delete;
    ~GreyImage() { delete[] pixels; }

    // Releases the pixels and allocates width x height bytes (uninitialised).
    // When the allocation fails the image is left cleared, never dangling.
    void allocate(std::uint32_t w, std::uint32_t h) {
        clear();
        pixels = new std::uint8_t[static_cast<std::size_t>(w) * h];
        width = w;
        height = h;
    }

    void copyFrom(const GreyImage& other) {
        allocate(other.width, other.height);
        const std::size_t size = static_cast<std::size_t>(width) * height;
        if (size != 0) std::memcpy(pixels, other.pixels, size);
        maxValue = other.maxValue;
    }

    void clear() {
        delete[] pixels;
        pixels = nullptr;
        width = height = 0;
        maxValue = 0;
    }

    std::uint8_t at(std::int32_t x, std::int32_t y) const {
        return pixels[static_cast<std::size_t>(y) * width + static_cast<std::uint32_t>(x)];
    }

    std::uint8_t* pixels = nullptr;
    std::uint8_t maxValue = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Options steering one decode. Flags hold 0 or 1; any non-zero counts as set.
struct DecodeOptions {
    std::uint32_t symbologyMask = 63;
    std::uint8_t showSymbologyId = 0;
    std::uint32_t barcodesToFind = 1;
    std::uint8_t verifyCheckDigit = 0;
    std::uint8_t showCheckDigit = 1;
    std::uint8_t showStartStop = 0;
    std::uint8_t reserved = 1;
    std::uint8_t code39Extended = 0;
    std::uint8_t upceToUpca = 0;
    std::uint8_t runsOnly = 0;
    std::uint8_t traceOutline = 1;
    // Runs the thorough engine after the sweep when the sweep found fewer
    // barcodes than wanted.
    std::uint8_t tryHarder = 0;
    // EAN-13, UPC-A, EAN-8 and UPC-E: also read a 2- or 5-digit add-on right
    // of the symbol and append it to data and text after a space.
    std::uint8_t readAddOns = 0;
    // Interleaved 2 of 5 symbols of fewer digits (a check digit counts) are
    // not reported: a line that leaves a longer symbol through its bars' top
    // or bottom edge can cross what decodes as a short one. 0 stands for
    // kDefaultMinItfDigits; users of short symbols set their length here.
    std::uint8_t minItfDigits = 0;
};

constexpr std::uint32_t kDefaultMinItfDigits = 6;

// The fewest Interleaved 2 of 5 digits reported under options.
constexpr std::uint32_t minItfDigitsOf(const DecodeOptions& options) {
    return options.minItfDigits == 0 ? kDefaultMinItfDigits : options.minItfDigits;
}

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const Point&) const = default;
};

// One pixel visited by a scan line.
struct Sample {
    std::uint8_t grey = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// One bar or space: its width in samples and the position of its first sample.
struct Element {
    std::uint32_t width = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

class SampleList : public PodList<Sample> {};
class ElementList : public PodList<Element> {
public:
    // For a writer that stores elements straight into the room it reserved:
    // the first n stored are the list.
    void setWrittenCount(std::uint32_t n) { setCount(n); }
};

// The GS1 mark of a result. A Code 128 symbol that begins with FNC1 is
// GS1-128: its data are GS1 element strings, with ASCII GS (0x1D) ending each
// variable-length field that is not the last. Code 128 data end in the
// symbol's check character only when it stands for a printable one, so the
// mark also tells whether the last byte of data is message or check.
constexpr std::uint8_t GS1_NONE = 0;
constexpr std::uint8_t GS1_CHECK_IN_DATA = 1;  // data: the message, then the check character
constexpr std::uint8_t GS1_MESSAGE_ONLY = 2;   // data: the message alone

// One found barcode. Corners c0, c1 lie on one side of the symbol, c2, c3 on
// the other; c0 and c2 at its first bar. The outline runs c0, c1, c3, c2.
struct BarcodeResult {
    BarcodeResult() = default;
    BarcodeResult(const BarcodeResult&) = delete;
    BarcodeResult& operator=(const BarcodeResult& other) {
        if (this == &other) return *this;
        symbology = other.symbology;
        data.assign(other.data);
        text.assign(other.text);
        corners = other.corners;
        barCount = other.barCount;
        forward = other.forward;
        gs1 = other.gs1;
        return *this;
    }

    std::uint32_t symbology = 0;
    ByteBuffer data;
    TextBuffer text;
    std::array<Point, 4> corners{};
    std::uint32_t barCount = 0;
    std::uint8_t forward = 0;
    std::uint8_t gs1 = GS1_NONE;
};

// Results of a decode. Records beyond count stay constructed and keep their
// buffers, so a list emptied by setting count to 0 reuses their storage.
class ResultList {
public:
    ResultList() = default;
    ResultList(const ResultList&) = delete;
    ResultList& operator=(const ResultList&) = delete;
    virtual ~ResultList() { delete[] items_; }

    std::uint32_t capacity() const { return capacity_; }
    std::uint32_t count() const { return count_; }
    void setCount(std::uint32_t n) { count_ = n; }
    void clear() { count_ = 0; }
    BarcodeResult& item(std::uint32_t i) { return items_[i]; }
    const BarcodeResult& item(std::uint32_t i) const { return items_[i]; }
    BarcodeResult& operator[](std::uint32_t i) { return items_[i]; }
    const BarcodeResult& operator[](std::uint32_t i) const { return items_[i]; }

    void resetCapacity(std::uint32_t n) {
        delete[] items_;
        items_ = nullptr;
        capacity_ = count_ = 0;
        items_ = new BarcodeResult[n];
        capacity_ = n;
        count_ = 0;
    }

    void grow(std::uint32_t n) {
        auto* fresh = new BarcodeResult[n];
        for (std::uint32_t i = 0; i < count_; ++i) fresh[i] = items_[i];
        delete[] items_;
        items_ = fresh;
        capacity_ = n;
    }

    // Appends by assignment into the next record, doubling when full.
    void append(const BarcodeResult& result) {
        if (count_ >= capacity_) grow(capacity_ == 0 ? 1 : 2 * capacity_);
        items_[count_++] = result;
    }

private:
    BarcodeResult* items_ = nullptr;
    std::uint32_t capacity_ = 0;
    std::uint32_t count_ = 0;
};

// Rounds half up for non-negative values; negative values are truncated
// toward zero (-2.7 gives -2), as the outline and sampling geometry expect.
// Doubles far outside the 32-bit range (a probe line almost parallel to the
// bars) saturate instead of overflowing the conversion.
inline std::int32_t truncToInt(double v) {
    constexpr double kMin = -2147483648.0;
    constexpr double kMax = 2147483647.0;
    if (!(v > kMin)) return v != v ? 0 : INT32_MIN;
    if (v >= kMax) return INT32_MAX;
    return static_cast<std::int32_t>(v);
}

// A non-negative width rounded to the nearest whole, halves up, as
// std::lround rounds it, but inline: the library call costs more than the
// rounding where widths are rounded by the million. Widths beyond 32 bits
// saturate.
inline std::uint32_t roundWidth(double v) {
    if (!(v >= 0.0)) return 0;
    if (v >= 4294967295.0) return UINT32_MAX;
    const auto whole = static_cast<std::uint32_t>(v);
    return v - static_cast<double>(whole) >= 0.5 ? whole + 1 : whole;
}

inline std::int32_t roundCoord(double v) {
    double integral = 0.0;
    const double fraction = std::modf(v, &integral);
    const std::int32_t i = truncToInt(integral);
    return fraction >= 0.5 && i != INT32_MAX ? i + 1 : i;
}

}  // namespace vantry
