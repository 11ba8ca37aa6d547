// Why an image file could not be read, in the words every front end reports
// it with: the command's Qt loader and the Python package's Pillow loader
// alike, so that one file fails with one message wherever it is scanned.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantry::scan {

// The most memory one decoded image may take, at four bytes per pixel (the
// colour format the grey conversion reads). A header claiming larger
// dimensions is refused before any pixel is decoded, so a small file cannot
// make a loader allocate gigabytes.
constexpr int kImageAllocationLimitMiB = 512;
constexpr std::uint64_t kBytesPerDecodedPixel = 4;

enum class LoadError {
    NoSuchFile,
    Folder,
    CannotOpen,      // + the system's reason
    EmptyFile,
    EmptyInput,      // standard input held nothing
    CannotReadData,  // bytes in memory that could not be opened as a stream
    UnknownFormat,
    Metafile,        // + why it cannot be drawn, in parentheses
    Damaged,         // + the image reader's reason, in parentheses
    NoMemory,
    NoMemoryForGrey,
};

// Where a row's detail goes: nowhere, after ": ", or in parentheses.
enum class Detail { None, AfterColon, InParentheses };

struct LoadErrorRow {
    LoadError error;
    std::string_view name;  // how the Python package names it
    std::string_view text;
    Detail detail;
};

// One row per LoadError, in its order.
constexpr std::array<LoadErrorRow, 11> kLoadErrors = {{
    {LoadError::NoSuchFile, "no_such_file", "no such file", Detail::None},
    {LoadError::Folder, "folder", "a folder, not an image file", Detail::None},
    {LoadError::CannotOpen, "cannot_open", "cannot open the file", Detail::AfterColon},
    {LoadError::EmptyFile, "empty_file", "the file is empty", Detail::None},
    {LoadError::EmptyInput, "empty_input", "the input is empty", Detail::None},
    {LoadError::CannotReadData, "cannot_read_data", "cannot read the image data", Detail::None},
    {LoadError::UnknownFormat, "unknown_format", "not an image in a format that can be read here", Detail::None},
    {LoadError::Metafile, "metafile", "the EMF or WMF metafile cannot be read", Detail::InParentheses},
    {LoadError::Damaged, "damaged", "damaged or truncated image data", Detail::InParentheses},
    {LoadError::NoMemory, "no_memory", "not enough memory to decode the image", Detail::None},
    {LoadError::NoMemoryForGrey, "no_memory_for_grey", "not enough memory to convert the image to grey",
     Detail::None},
}};

constexpr bool rowsFollowTheEnum() {
    for (std::size_t i = 0; i < kLoadErrors.size(); ++i) {
        if (static_cast<std::size_t>(kLoadErrors[i].error) != i) return false;
    }
    return true;
}
static_assert(rowsFollowTheEnum());

// The reason the command's image readers give for data they recognise but
// cannot decode, whatever the format: the Python package names it too, so
// that a damaged file reads the same from both.
constexpr std::string_view kUndecodableDataReason = "Unable to read image data";

// The message for error, with detail placed as its row says.
std::string loadErrorText(LoadError error, std::string_view detail = {});

// The decoded size of a width x height image in MiB, rounded up.
std::uint64_t decodedMiB(std::uint64_t width, std::uint64_t height);

// Whether decoding a width x height image would pass the limit.
bool exceedsAllocationLimit(std::uint64_t width, std::uint64_t height);

// The message for an image whose decoded size passes the limit.
std::string overLimitText(std::uint64_t width, std::uint64_t height);

}  // namespace vantry::scan
