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
    bool guardsMayFit(const Element* window) const override;
    // The start guard fixes the direction; there is no retry the other way.
    int decodeWindow(const Element* window) override;
    // Reads all six digits and takes the check digit from their parities.
    int decodeLeftHalf(const Element* window, ReadDirection direction) override;
    // Verifies the check digit on the UPC-A expansion.
    bool checkDigitValid() const override;

private:
    std::optional<ReadDirection> startGuardDirection(const Element* window);
    bool endGuardValid(const Element* window, ReadDirection direction);
    void formExpansion();
    void formUpceNumber();

    std::uint8_t checkCharacter_ = 0;
    ByteBuffer expansion_;
};

}  // namespace vantry
