// The conditions of the photograph and crop sets, and their descriptions.
#include "bench/render_sets.h"

#include <cstdio>

#include "bench/photograph.h"
#include "bench/tight_crop.h"

namespace vantry::bench {
namespace {

// Beyond a blur of about 0.6 module (1.4 modules wide at half height, on top
// of the sensor's own pixel averaging and the JPEG loss) the narrow elements
// fade into their neighbours and no reader here read more than a few in a
// hundred: the photo set stays below it, the hard photo set goes past it.
constexpr PhotoConditions kPhoto{
    .module = {1.3, 2.6},
    .mostTilt = 0.05,
    .blurModules = {0.3, 0.6},
    .noise = {2.0, 8.0},
    .light = {0.45, 0.9},
    .quality = {60, 85},
    .ink = {10, 70},
    .paper = {170, 245},
    .barPixels = false,
    .barHeight = {0.15, 0.5},  // of the symbol's width
    .barModules = {15, 70},
};

// Shelf-edge and small-print labels: a thin strip of bars, grey ink on
// greyish paper under poor light, out of focus, strongly compressed.
constexpr PhotoConditions kHardPhoto{
    .module = {1.3, 2.6},
    .mostTilt = 0.08,
    .blurModules = {0.15, 1.0},
    .noise = {2.0, 8.0},
    .light = {0.45, 0.45},
    .quality = {30, 75},
    .ink = {20, 70},
    .paper = {150, 215},
    .barPixels = true,
    .barHeight = {13, 78},  // output pixels
    .barModules = {0, 0},
};

constexpr CropConditions kCrop{
    .module = {1.5, 3.0},
    .marginModules = {0, 3.0},
    .height = {20, 90},
    .degrees = {-3.0, 3.0},
    .blurPixels = std::nullopt,
    .blurModules = {0.3, 0.6},
    .noise = {1.0, 4.0},
    .light = {0.75, 1.0},
    .ink = {10, 60},
    .paper = {190, 250},
    .quality = 0,
};

constexpr double kHardCropBlurPixels = 0.6;
constexpr int kHardCropQuality = 60;

CropConditions hardCrop(bool blurred) {
    CropConditions c = kCrop;
    c.module = {1.2, 2.0};
    c.height = {12, 60};
    c.blurPixels = blurred ? kHardCropBlurPixels : 0.0;
    c.quality = kHardCropQuality;
    return c;
}

constexpr std::uint32_t kShortAddOn = 2;
constexpr std::uint32_t kLongAddOn = 5;

std::string photoSentence(const char* subject, const PhotoConditions& c) {
    char height[120];
    if (c.barPixels) {
        std::snprintf(height, sizeof height, "bars %.0f-%.0f px high, ", c.barHeight.least, c.barHeight.most);
    } else {
        height[0] = '\0';
    }
    char light[80];
    if (c.light.least == c.light.most) {
        std::snprintf(light, sizeof light, "light falling to %.0f%% across the picture", 100 * c.light.least);
    } else {
        std::snprintf(light, sizeof light, "uneven light (darkest %.0f-%.0f%%)", 100 * c.light.least, 100 * c.light.most);
    }
    char buffer[600];
    std::snprintf(buffer, sizeof buffer,
                  "%s on a cluttered background: modules of %.1f-%.1f px, %sany angle 0-180, perspective up to %.0f%%, "
                  "%s, Gaussian blur of deviation %.2g-%.2g module, Gaussian noise of %.0f-%.0f grey levels, JPEG "
                  "quality %.0f-%.0f.",
                  subject, c.module.least, c.module.most, height, 100 * c.mostTilt, light, c.blurModules.least,
                  c.blurModules.most, c.noise.least, c.noise.most, c.quality.least, c.quality.most);
    return buffer;
}

}  // namespace

RenderedCase photoCase(const CaseDraw& draw) { return photograph(draw.sym, draw.seed, kPhoto); }

RenderedCase hardPhotoCase(const CaseDraw& draw) { return photograph(draw.sym, draw.seed, kHardPhoto); }

RenderedCase addOnCase(const CaseDraw& draw) {
    return photograph(draw.sym, draw.seed, kPhoto, draw.round % 2 == 0 ? kShortAddOn : kLongAddOn);
}

RenderedCase tightCropCase(const CaseDraw& draw) { return tightCrop(draw.sym, draw.seed, kCrop); }

RenderedCase hardCropCase(const CaseDraw& draw) {
    return tightCrop(draw.sym, draw.seed, hardCrop(draw.round % 2 == 1));
}

std::string photoDescription() {
    const PhotoConditions& c = kPhoto;
    char buffer[400];
    std::snprintf(buffer, sizeof buffer,
                  "A printed label (symbol, quiet zone, text) on a cluttered background: modules of %.1f-%.1f px, any "
                  "angle 0-180, perspective up to %.0f%%, uneven light (darkest %.0f-%.0f%%), Gaussian blur of "
                  "deviation %.1f-%.1f module, Gaussian noise of %.0f-%.0f grey levels, JPEG quality %.0f-%.0f.",
                  c.module.least, c.module.most, 100 * c.mostTilt, 100 * c.light.least, 100 * c.light.most,
                  c.blurModules.least, c.blurModules.most, c.noise.least, c.noise.most, c.quality.least, c.quality.most);
    return buffer;
}

std::string hardPhotoDescription() {
    char ink[120];
    std::snprintf(ink, sizeof ink, " Ink grey %.0f-%.0f on paper %.0f-%.0f.", kHardPhoto.ink.least, kHardPhoto.ink.most,
                  kHardPhoto.paper.least, kHardPhoto.paper.most);
    return photoSentence("A printed label (symbol, quiet zone, text)", kHardPhoto) + ink;
}

std::string addOnDescription() {
    return photoSentence("EAN-13 and UPC-A with a 2-digit (half) or 5-digit add-on on a printed label", kPhoto) +
           " Read with add-ons enabled; a read counts only with its add-on.";
}

std::string tightCropDescription() {
    const CropConditions& c = kCrop;
    char buffer[400];
    std::snprintf(buffer, sizeof buffer,
                  "Upright symbols (within %.0f degrees) cut with %.0f-%.0f modules of margin on each side: modules of "
                  "%.1f-%.1f px, pictures %.0f-%.0f px high, Gaussian blur of deviation %.1f-%.1f module, noise of "
                  "%.0f-%.0f grey levels, light down to %.0f%%.",
                  c.degrees.most, c.marginModules.least, c.marginModules.most, c.module.least, c.module.most,
                  c.height.least, c.height.most, c.blurModules.least, c.blurModules.most, c.noise.least, c.noise.most,
                  100 * c.light.least);
    return buffer;
}

std::string hardCropDescription() {
    const CropConditions c = hardCrop(true);
    char buffer[400];
    std::snprintf(buffer, sizeof buffer,
                  "Upright symbols (within %.0f degrees) cut with %.0f-%.0f modules of margin on each side: modules of "
                  "%.1f-%.1f px, pictures %.0f-%.0f px high, half of them blurred (deviation %.1f px), noise of "
                  "%.0f-%.0f grey levels, light down to %.0f%%, JPEG quality %d.",
                  c.degrees.most, c.marginModules.least, c.marginModules.most, c.module.least, c.module.most,
                  c.height.least, c.height.most, *c.blurPixels, c.noise.least, c.noise.most, 100 * c.light.least,
                  c.quality);
    return buffer;
}

}  // namespace vantry::bench
