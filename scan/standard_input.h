// "-" on the command line: one image file's bytes read from standard input.
#pragma once

#include <cstddef>
#include <string>

namespace vantry::scan {

// The name a scan of standard input is given and reported under.
constexpr char kStandardInputName[] = "-";

// The most standard input may hold. It is read whole into memory before
// decoding, so an endless or enormous stream is stopped here, not by the
// machine running out of memory.
constexpr std::size_t kStandardInputLimitMiB = 256;
constexpr std::size_t kStandardInputLimitBytes = kStandardInputLimitMiB * 1024 * 1024;

struct InputBytes {
    std::string bytes;
    std::string error;  // set when the bytes could not be read; bytes is then empty
};

// Reads fd to its end, refusing a terminal (nothing would come until the user
// typed it) and anything longer than limit bytes.
InputBytes readAllInput(int fd, std::size_t limit = kStandardInputLimitBytes);

}  // namespace vantry::scan
