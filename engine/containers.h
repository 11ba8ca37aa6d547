// Growable containers shared by the engine: owned storage, unsigned 32-bit
// capacity and count, and growth rules chosen so that per-line work reuses
// storage instead of allocating.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace vantry {

// A list of trivially copyable records (bytes, samples, elements).
template <typename T>
class PodList {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodList() = default;
    explicit PodList(std::uint32_t n) : items_(new T[n]), capacity_(n) {}
    PodList(const PodList&) = delete;
    PodList& operator=(const PodList&) = delete;
    // Moving hands the storage over; the source is left empty.
    PodList(PodList&& other) noexcept
        : items_(other.items_), capacity_(other.capacity_), count_(other.count_) {
        other.items_ = nullptr;
        other.capacity_ = other.count_ = 0;
    }
    PodList& operator=(PodList&&) = delete;
    virtual ~PodList() { delete[] items_; }

    std::uint32_t capacity() const { return capacity_; }
    std::uint32_t count() const { return count_; }
    const T* items() const { return items_; }
    T* items() { return items_; }
    const T& item(std::uint32_t i) const { return items_[i]; }
    T& item(std::uint32_t i) { return items_[i]; }
    const T& operator[](std::uint32_t i) const { return items_[i]; }
    T& operator[](std::uint32_t i) { return items_[i]; }

    void clear() { count_ = 0; }

    // Makes room for n items. When it must reallocate the content is dropped:
    // callers reserve before they fill, never to preserve.
    void reserve(std::uint32_t n) {
        if (capacity_ >= n) return;
        reallocateEmpty(n);
    }

    // Copies n records; reallocates to twice the need so that a slightly
    // longer list next time does not allocate again.
    void assignFrom(const T* first, std::uint32_t n) {
        if (capacity_ < n) reallocateEmpty(2 * n);
        if (n != 0) std::memcpy(items_, first, sizeof(T) * n);
        count_ = n;
    }

    void push(const T& item) {
        if (count_ >= capacity_) grow(capacity_ == 0 ? 1 : 2 * capacity_);
        items_[count_++] = item;
    }

    void pushUnchecked(const T& item) { items_[count_++] = item; }

    // Appends n records copied from first, growing (keeping the content) to
    // twice the need when the room is short.
    void appendItems(const T* first, std::uint32_t n) {
        if (capacity_ - count_ < n) grow(2 * (count_ + n));
        if (n != 0) std::memcpy(items_ + count_, first, sizeof(T) * n);
        count_ += n;
    }

    // Reallocates to exactly n items keeping the content.
    void grow(std::uint32_t n) {
        T* fresh = new T[n];
        if (count_ != 0) std::memcpy(fresh, items_, sizeof(T) * count_);
        delete[] items_;
        items_ = fresh;
        capacity_ = n;
    }

protected:
    // Leaves the list empty, not dangling, when the allocation fails.
    void reallocateEmpty(std::uint32_t n) {
        delete[] items_;
        items_ = nullptr;
        capacity_ = count_ = 0;
        items_ = new T[n];
        capacity_ = n;
        count_ = 0;
    }
    void setCount(std::uint32_t n) { count_ = n; }

private:
    T* items_ = nullptr;
    std::uint32_t capacity_ = 0;
    std::uint32_t count_ = 0;
};

// Decoded characters, one byte per character.
class ByteBuffer : public PodList<std::uint8_t> {
public:
    ByteBuffer() = default;
    explicit ByteBuffer(std::uint32_t n) : PodList(n) {}

    std::uint32_t length() const { return count(); }
    const std::uint8_t* bytes() const { return items(); }

    // Grows to length + n + 10 when the bytes do not fit, leaving a little
    // slack for the next few pushes.
    void append(const std::uint8_t* src, std::uint32_t n) {
        if (capacity() - length() < n) grow(length() + n + 10);
        if (n != 0) std::memcpy(items() + length(), src, n);
        setCount(length() + n);
    }
    void append(const char* src, std::uint32_t n) {
        append(reinterpret_cast<const std::uint8_t*>(src), n);
    }

    // Keeps the first n bytes (all of them when there are fewer).
    void truncate(std::uint32_t n) {
        if (n < length()) setCount(n);
    }

    void assign(const ByteBuffer& other) {
        reserve(other.length());
        if (other.length() != 0) std::memcpy(items(), other.items(), other.length());
        setCount(other.length());
    }

    // Two empty buffers are not equal: an empty read confirms nothing.
    bool equals(const ByteBuffer& other) const {
        if (length() != other.length() || length() == 0) return false;
        return std::memcmp(items(), other.items(), length()) == 0;
    }
};

// Display text: the bytes plus a cached zero-terminated copy made on demand.
class TextBuffer : public ByteBuffer {
public:
    TextBuffer() = default;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;
    ~TextBuffer() override { delete[] cString_; }

    const char* cStr() {
        if (cStringCapacity_ <= length()) {
            dropCache();
            cString_ = new char[length() + 1];
            cStringCapacity_ = length() + 1;
        }
        if (length() != 0) std::memcpy(cString_, bytes(), length());
        cString_[length()] = '\0';
        return cString_;
    }

    // The cache belongs to the old content, so assignment drops it.
    void assign(const TextBuffer& other) {
        ByteBuffer::assign(other);
        dropCache();
    }

    std::uint32_t cStringCapacity() const { return cStringCapacity_; }
    bool hasCache() const { return cString_ != nullptr; }

private:
    void dropCache() {
        delete[] cString_;
        cString_ = nullptr;
        cStringCapacity_ = 0;
    }

    char* cString_ = nullptr;
    std::uint32_t cStringCapacity_ = 0;
};

}  // namespace vantry
