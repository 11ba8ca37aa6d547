#include "cli/qt/annotate.h"

#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QFile>
#include <QImage>

#include "app/core/overlay.h"
#include "app/win/platform/bitmap.h"
#include "app/win/platform/result_render.h"
#include "app/win/platform/surface.h"

namespace vantry::cli {
namespace {

constexpr double kMillisecondsPerSecond = 1000.0;

void fillResults(const scan::FileReport& report, ResultList& results) {
    for (const scan::FoundBarcode& barcode : report.barcodes) {
        BarcodeResult result;
        result.symbology = barcode.symbology;
        for (const char byte : barcode.text) result.text.push(static_cast<std::uint8_t>(byte));
        result.corners = barcode.corners;
        results.append(result);
    }
}

// The application times decodes in whole milliseconds; the label shows the
// same figure it would.
double labelSeconds(double seconds) {
    return secondsFromMilliseconds(static_cast<std::int64_t>(seconds * kMillisecondsPerSecond));
}

}  // namespace

std::string writeAnnotatedImage(const scan::FileReport& report, const std::string& out, const std::string* imageBytes) {
    std::unique_ptr<Bitmap> bitmap;
    std::string message;
    const int status =
        imageBytes != nullptr
            ? LoadImageData(QByteArray::fromRawData(imageBytes->data(), static_cast<qsizetype>(imageBytes->size())),
                            bitmap, &message)
            : LoadImageFile(QFile::decodeName(report.file.c_str()), bitmap, &message);
    if (status != BITMAP_OK) return report.file + ": cannot annotate: " + message;
    ResultList results;
    fillResults(report, results);

    // The view is exactly the image's size, so the picture is drawn at scale 1.
    QImage canvas(bitmap->image().size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        Surface surface(canvas);
        const ResultPicture picture{bitmap.get(), &results, labelSeconds(report.seconds), report.barcodes.empty()};
        Render(surface, picture);
    }
    if (!canvas.save(QFile::decodeName(out.c_str()))) return "cannot write the annotated image to " + out;
    return {};
}

}  // namespace vantry::cli
