#include "scan/standard_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace vantry::scan {
namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::size_t kBytesPerMiB = 1024 * 1024;

InputBytes failure(std::string error) {
    InputBytes input;
    input.error = std::move(error);
    return input;
}

std::string sizeText(std::size_t bytes) {
    if (bytes % kBytesPerMiB == 0) return std::to_string(bytes / kBytesPerMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::string tooLongText(std::size_t limit) {
    return "standard input holds more than " + sizeText(limit) +
           ", the most read from it; save the image to a file and name that instead";
}

}  // namespace

InputBytes readAllInput(int fd, std::size_t limit) {
    if (isatty(fd) != 0) {
        return failure("standard input is a terminal; pipe an image into it, as in vantry-scan - < photo.png");
    }
    InputBytes input;
    try {
        char chunk[kChunkBytes];
        for (;;) {
            const ssize_t got = read(fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return failure(std::string("cannot read standard input: ") + std::strerror(errno));
            if (got == 0) return input;
            if (input.bytes.size() + static_cast<std::size_t>(got) > limit) return failure(tooLongText(limit));
            input.bytes.append(chunk, static_cast<std::size_t>(got));
        }
    } catch (const std::bad_alloc&) {
        return failure("not enough memory to hold standard input");
    }
}

}  // namespace vantry::scan
