// The message of a GS1 DataBar Expanded symbol: from its data characters'
// bits to the GS1 element string, application identifiers without brackets
// and ASCII GS after every variable-length field that is not the last.
#pragma once

#include <cstdint>

#include "engine/types.h"

namespace vantry {

// The bits of a symbol's data characters, 12 to a character, first
// character's highest bit first.
class ExpandedBits {
public:
    ExpandedBits(const std::uint16_t* values, std::uint32_t count) : values_(values), size_(12 * count) {}
    std::uint32_t remaining() const { return size_ - position_; }
    // The next n bits (n <= 24) as a number; past the end reads zeros, which
    // callers rule out by checking remaining() first where it matters.
    std::uint32_t peek(std::uint32_t n) const;
    std::uint32_t read(std::uint32_t n) {
        const std::uint32_t v = peek(n);
        position_ += n;
        return v;
    }
    void skip(std::uint32_t n) { position_ += n; }

private:
    const std::uint16_t* values_;
    std::uint32_t size_;
    std::uint32_t position_ = 0;
};

// Decodes the element string into out (emptied first). False when the bits
// follow no encodation method or end inside a field.
bool decodeExpandedMessage(const std::uint16_t* values, std::uint32_t count, ByteBuffer& out);

}  // namespace vantry
