#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "tests/support/symbols.h"

namespace vantry::test {

namespace {
constexpr std::uint8_t kMaxGrey = 255;
}

void Picture::toGrey(GreyImage& out) const {
    out.allocate(width, height);
    std::copy(pixels.begin(), pixels.end(), out.pixels);
    out.maxValue = kMaxGrey;
}

void writePgm(const Picture& picture, const std::string& path) {
    std::ofstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("writePgm: cannot open " + path);
    file << "P5\n" << picture.width << ' ' << picture.height << '\n' << int{kMaxGrey} << '\n';
    file.write(reinterpret_cast<const char*>(picture.pixels.data()), static_cast<std::streamsize>(picture.pixels.size()));
    if (!file) throw std::runtime_error("writePgm: cannot write " + path);
}

}  // namespace vantry::test
