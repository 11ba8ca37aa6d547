// UPC-E: six digits whose parities carry the check digit, read with the
// family's digit measurement but with guards of their own, and expanded to
// the UPC-A number they abbreviate. Only number system 0 is read.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/symbologies/ean_upc.h"

namespace vantry {

class UpceDecoder : public UpcaDecoder {
public:
    UpceDecoder();
    std::uint32_t symbology() const override;

protected:
    // The start guard's outer pair against the first digit, at either end.
    bool guardsMayFit(std::uint32_t start) const override;
    std::uint32_t nextFittingStart(std::uint32_t start, std::uint32_t finalStart) const override;
    std::uint32_t guardShape() const override;
    // The left half of a longer symbol with its centre guard has the shape of
    // a UPC-E: a symbol found on a line must have light room on both sides.
    bool marginsFit(const ElementList& line, std::uint32_t start) const override;
    // The start guard chooses the direction; when that direction fails at the
    // end guard, the other is tried.
    int decodeWindow(const Element* window) override;
    // Reads all six digits and takes the check digit from their parities.
    int decodeLeftHalf(const Element* window, ReadDirection direction) override;
    // Verifies the check digit on the UPC-A expansion.
    bool checkDigitValid() const override;

private:
    // guardsMayFit, inlined into the line search's loop over starts.
    bool upceGuardsMayFit(std::uint32_t start) const;
    bool startGuardValid(const Element* window, ReadDirection direction);
    bool endGuardValid(const Element* window, ReadDirection direction);
    void formExpansion();
    void formUpceNumber();

    std::uint8_t checkCharacter_ = 0;
    ByteBuffer expansion_;
};

}  // namespace vantry
