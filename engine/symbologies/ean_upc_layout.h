// The layout of the EAN/UPC family in elements and modules: guards, digits
// and the whole symbols they add up to. Every reader of these symbols, run
// decoders and the thorough engine's fits alike, counts from here.
#pragma once

#include <cstdint>

namespace vantry::ean {

// A digit: space, bar, space, bar (or the reverse on the right half), seven modules.
constexpr std::uint32_t kDigitElements = 4;
constexpr std::uint32_t kDigitModules = 7;

// Start and end guard of EAN-13, UPC-A and EAN-8, and UPC-E's start: bar,
// space, bar, one module each.
constexpr std::uint32_t kGuardElements = 3;
constexpr std::uint32_t kGuardModules = 3;
// The middle guard: space, bar, space, bar, space.
constexpr std::uint32_t kMiddleGuardElements = 5;
constexpr std::uint32_t kMiddleGuardModules = 5;
// UPC-E's end guard: space, bar, space, bar, space, bar.
constexpr std::uint32_t kUpceEndGuardElements = 6;
constexpr std::uint32_t kUpceEndGuardModules = 6;

// Digits on each side of the middle guard; UPC-E has six digits and no middle guard.
constexpr std::uint32_t kEan13HalfDigits = 6;  // UPC-A alike
constexpr std::uint32_t kEan8HalfDigits = 4;
constexpr std::uint32_t kUpceDigits = 6;

// Elements, bars and modules from the first bar to the last.
constexpr std::uint32_t kEan13Elements = 59;  // UPC-A alike
constexpr std::uint32_t kEan8Elements = 43;
constexpr std::uint32_t kUpceElements = 33;
constexpr std::uint32_t kEan13Bars = 30;
constexpr std::uint32_t kEan8Bars = 22;
constexpr std::uint32_t kUpceBars = 17;
constexpr std::uint32_t kEan13Modules = 95;
constexpr std::uint32_t kEan8Modules = 67;
constexpr std::uint32_t kUpceModules = 51;

// Start guard, two halves around the middle guard, end guard.
constexpr std::uint32_t fullElements(std::uint32_t halfDigits) {
    return 2 * kGuardElements + kMiddleGuardElements + 2 * halfDigits * kDigitElements;
}
constexpr std::uint32_t fullModules(std::uint32_t halfDigits) {
    return 2 * kGuardModules + kMiddleGuardModules + 2 * halfDigits * kDigitModules;
}
static_assert(fullElements(kEan13HalfDigits) == kEan13Elements);
static_assert(fullElements(kEan8HalfDigits) == kEan8Elements);
static_assert(fullModules(kEan13HalfDigits) == kEan13Modules);
static_assert(fullModules(kEan8HalfDigits) == kEan8Modules);
static_assert(kGuardElements + kUpceDigits * kDigitElements + kUpceEndGuardElements == kUpceElements);
static_assert(kGuardModules + kUpceDigits * kDigitModules + kUpceEndGuardModules == kUpceModules);
// A symbol begins and ends with a bar: one more bar than spaces.
static_assert(2 * kEan13Bars - 1 == kEan13Elements);
static_assert(2 * kEan8Bars - 1 == kEan8Elements);
static_assert(2 * kUpceBars - 1 == kUpceElements);

}  // namespace vantry::ean
