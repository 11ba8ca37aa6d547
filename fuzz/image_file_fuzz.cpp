// LoadImageFile and ConvertToGrey on arbitrary bytes.
//
// Input: a byte choosing the file name's suffix (modulo 8: none, png, bmp,
// gif, jpg, tif, emf, wmf; the loader treats metafile suffixes specially and
// Qt takes the suffix as a format hint), then the file's content. The
// content is written to a file of this process's own and loaded from there,
// as the application and the command load what the user names. The same
// content also goes to the command's own PNG reader, whose direct decoder
// must give exactly libpng's greys for every file it takes.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <string>
#include <string_view>

#include <QString>
#include <QtGlobal>

#include "app/win/platform/bitmap.h"
#include "cli/png_fast.h"
#include "cli/png_file.h"
#include "fuzz/fuzz_input.h"

namespace {

constexpr std::array<const char*, 8> kSuffixes{"", ".png", ".bmp", ".gif", ".jpg", ".tif", ".emf", ".wmf"};

std::string scratchPath(const char* suffix) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/vantry-image-fuzz-" + std::to_string(getpid()) + suffix;
}

bool writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// Qt's image readers warn about every damaged file; at thousands of files a
// second that is all the log would hold.
void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

void checkPngReaders(std::string_view bytes) {
    vantry::GreyImage direct;
    if (!vantry::cli::readPngFast(bytes, direct)) return;
    vantry::GreyImage withLibpng;
    if (!vantry::cli::readPngBytesWithLibpng(bytes, withLibpng) || direct.width != withLibpng.width ||
        direct.height != withLibpng.height || direct.maxValue != withLibpng.maxValue ||
        std::memcmp(direct.pixels, withLibpng.pixels, static_cast<std::size_t>(direct.width) * direct.height) != 0) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler(dropMessage);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vantry::fuzz::FuzzInput in(data, size);
    const char* suffix = kSuffixes[in.byte() % kSuffixes.size()];
    checkPngReaders(std::string_view(reinterpret_cast<const char*>(in.rest()), in.remaining()));
    const std::string path = scratchPath(suffix);
    if (!writeFile(path, in.rest(), in.remaining())) std::abort();

    std::unique_ptr<vantry::Bitmap> bitmap;
    std::string message;
    const int status = vantry::LoadImageFile(QString::fromStdString(path), bitmap, &message);
    std::remove(path.c_str());
    // Success and a bitmap go together; a failure always explains itself.
    if ((status == vantry::BITMAP_OK) != (bitmap != nullptr)) std::abort();
    if (status != vantry::BITMAP_OK) {
        if (message.empty()) std::abort();
        return 0;
    }
    vantry::GreyImage grey;
    if (vantry::ConvertToGrey(*bitmap, grey) && (grey.width != bitmap->width() || grey.height != bitmap->height())) {
        std::abort();
    }
    return 0;
}
