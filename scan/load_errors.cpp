/*
 * Words the reasons an image could not be loaded and decides whether one is too large to decode.
 * The limit test and its message both use decodedMiB, so the size reported is the size compared.
 */
#include "scan/load_errors.h"

namespace vantry::scan {
namespace {

constexpr std::uint64_t kBytesPerMiB = 1024 * 1024;

}  // namespace

std::string loadErrorText(LoadError error, std::string_view detail) {
    // The enum value is the row index, which holds because the table is checked at compile time to
    // follow the enum's order.
    const LoadErrorRow& row = kLoadErrors[static_cast<std::size_t>(error)];
    std::string text(row.text);
    switch (row.detail) {
        case Detail::None:
            break;
        case Detail::AfterColon:
            text += ": " + std::string(detail);
            break;
        case Detail::InParentheses:
            text += " (" + std::string(detail) + ")";
            break;
    }
    return text;
}

std::uint64_t decodedMiB(std::uint64_t width, std::uint64_t height) {
    // Rounds up: 16384 x 8192 gives exactly 512, which the limit still admits, and one more row
    // gives 513.
    return (width * height * kBytesPerDecodedPixel + kBytesPerMiB - 1) / kBytesPerMiB;
}

bool exceedsAllocationLimit(std::uint64_t width, std::uint64_t height) {
    return decodedMiB(width, height) > static_cast<std::uint64_t>(kImageAllocationLimitMiB);
}

std::string overLimitText(std::uint64_t width, std::uint64_t height) {
    return "the image is " + std::to_string(width) + " x " + std::to_string(height) + " pixels and would need " +
           std::to_string(decodedMiB(width, height)) + " MiB decoded, over the limit of " +
           std::to_string(kImageAllocationLimitMiB) + " MiB";
}

}  // namespace vantry::scan
