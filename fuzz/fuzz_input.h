// Reading a fuzzer's byte string as the values a target needs: each read
// consumes bytes from the front and yields 0 once the input is used up.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantry::fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return offset_ >= size_; }
    std::size_t remaining() const { return empty() ? 0 : size_ - offset_; }
    const std::uint8_t* rest() const { return data_ + offset_; }

    std::uint8_t byte() { return empty() ? 0 : data_[offset_++]; }

    std::uint16_t u16() {
        const std::uint16_t low = byte();
        return static_cast<std::uint16_t>(low | byte() << 8);
    }

    std::uint32_t u24() {
        const std::uint32_t low = u16();
        return low | std::uint32_t{byte()} << 16;
    }

    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

}  // namespace vantry::fuzz
