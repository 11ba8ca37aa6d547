// LoadImageData and ConvertToGrey on arbitrary EMF and WMF bytes: the
// record readers over libUEMF, the drawing state, the sizing and the
// painting.
//
// Input: the bytes of one file, loaded from memory as standard input is.
// The seeds (zint's EMF and written WMF, fuzz/corpus/metafile_fuzz) start
// with metafile headers, so that mutations reach the records; anything
// else goes through the loader's other formats, as any file would.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "app/win/platform/bitmap.h"
#include "scan/load_errors.h"

namespace {

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler(dropMessage);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::unique_ptr<vantry::Bitmap> bitmap;
    std::string message;
    const int status = vantry::LoadImageData(bytes, bitmap, &message);
    // Success and a bitmap go together; a failure always explains itself.
    if ((status == vantry::BITMAP_OK) != (bitmap != nullptr)) std::abort();
    if (status != vantry::BITMAP_OK) {
        if (message.empty()) std::abort();
        return 0;
    }
    // A drawn picture stays within the decode limit like a decoded one.
    if (vantry::scan::exceedsAllocationLimit(bitmap->width(), bitmap->height())) std::abort();
    vantry::GreyImage grey;
    if (vantry::ConvertToGrey(*bitmap, grey) && (grey.width != bitmap->width() || grey.height != bitmap->height())) {
        std::abort();
    }
    return 0;
}
