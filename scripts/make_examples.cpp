// Renders the sample images under examples/: one symbol per symbology and one
// picture holding several symbols at different angles. Built and run by
// scripts/make-examples.sh; the output is the same on every run.
#include <zint.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include <QImage>
#include <QPainter>
#include <QTransform>

namespace {

struct Sample {
    const char* fileName;
    int symbology;  // zint's symbology number
    const char* data;
};

// Data as zint takes it; zint adds the check digits that the symbologies require.
constexpr std::array<Sample, 9> kSamples = {{
    {"code128.png", BARCODE_CODE128, "Vantry-128"},
    {"code39.png", BARCODE_CODE39, "VANTRY-39"},
    {"i2of5.png", BARCODE_C25INTER, "0123456789"},
    {"ean13.png", BARCODE_EANX, "501234567890"},
    {"ean8.png", BARCODE_EANX, "9638507"},
    {"codabar.png", BARCODE_CODABAR, "A40156B"},
    {"code11.png", BARCODE_CODE11, "123-45"},
    {"upca.png", BARCODE_UPCA, "03600029145"},
    {"upce.png", BARCODE_UPCE, "0123456"},
}};
static_assert(kSamples.size() == 9);

// zint draws two pixels per module at scale 1.
constexpr float kScale = 1.5f;
constexpr float kBarHeightModules = 40.0f;
constexpr int kQuietZoneModules = 10;

struct Placement {
    std::size_t sample;  // index into kSamples
    double centreX;
    double centreY;
    double degrees;  // clockwise on screen
};

constexpr int kMixedWidth = 1400;
constexpr int kMixedHeight = 1000;
constexpr std::array<Placement, 5> kMixed = {{
    {0, 380, 190, 0},
    {3, 1060, 250, 30},
    {1, 300, 640, 90},
    {2, 750, 700, -45},
    {7, 1120, 780, 160},
}};
static_assert(kMixed.size() == 5);

QImage renderSymbol(const Sample& sample) {
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) throw std::runtime_error("zint: out of memory");
    symbol->symbology = sample.symbology;
    symbol->scale = kScale;
    symbol->height = kBarHeightModules;
    symbol->whitespace_width = kQuietZoneModules;
    symbol->whitespace_height = kQuietZoneModules;
    const auto* data = reinterpret_cast<const unsigned char*>(sample.data);
    if (ZBarcode_Encode_and_Buffer(symbol.get(), data, static_cast<int>(std::strlen(sample.data)), 0) >= ZINT_ERROR) {
        throw std::runtime_error(std::string("zint: ") + symbol->errtxt);
    }
    const QImage view(symbol->bitmap, symbol->bitmap_width, symbol->bitmap_height, 3 * symbol->bitmap_width,
                      QImage::Format_RGB888);
    return view.convertToFormat(QImage::Format_Grayscale8);  // a deep copy, independent of zint's buffer
}

void save(const QImage& image, const std::string& path) {
    if (!image.save(QString::fromStdString(path), "png")) throw std::runtime_error("cannot write " + path);
    std::printf("%s\n", path.c_str());
}

QImage mixedPicture() {
    QImage canvas(kMixedWidth, kMixedHeight, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Placement& placement : kMixed) {
        const QImage symbol = renderSymbol(kSamples[placement.sample]);
        painter.setTransform(QTransform().translate(placement.centreX, placement.centreY).rotate(placement.degrees));
        painter.drawImage(QPointF(-symbol.width() / 2.0, -symbol.height() / 2.0), symbol);
    }
    painter.end();
    return canvas.convertToFormat(QImage::Format_Grayscale8);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "examples";
    try {
        for (const Sample& sample : kSamples) save(renderSymbol(sample), folder + "/" + sample.fileName);
        save(mixedPicture(), folder + "/several-angles.png");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_examples: %s\n", error.what());
        return 1;
    }
    return 0;
}
