// Pictures the web package's tests read, rendered with libzint:
//   web_fixtures camera OUT.y4m    the fake camera's video: blank frames, then an
//                                  EAN-13 label sliding and turning into view
//   web_fixtures symbols DIR       symbols as PGM files whose results the tests
//                                  compare with vantry-scan's (GS1-128, Full ASCII
//                                  Code 39, an EAN-13 add-on, a turned Code 128)
// The output is the same on every run.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/support/scan.h"
#include "tests/support/symbols.h"

namespace {

using vantry::test::Picture;
using vantry::test::RenderSpec;

// The video: 640 x 480 at 30 frames a second, as a webcam gives it.
constexpr std::uint32_t kFrameWidth = 640;
constexpr std::uint32_t kFrameHeight = 480;
constexpr std::uint32_t kFramesPerSecond = 30;
constexpr std::uint32_t kBlankFrames = 30;    // one second of an empty table
constexpr std::uint32_t kArrivalFrames = 45;  // the label slides and turns in
constexpr std::uint32_t kStillFrames = 45;    // then it holds still
constexpr std::uint8_t kTableGrey = 200;      // what the camera sees without the label
constexpr double kStartAngle = 40.0;          // degrees, as the label comes in
constexpr double kEndAngle = 12.0;            // degrees, where it comes to rest
constexpr std::uint8_t kChromaNeutral = 128;  // grey: no colour in the 4:2:0 planes

struct Placement {
    double centreX;
    double centreY;
    double degrees;
};

// Where the label lies in frame n after the blank ones: in from beyond the
// right edge to the middle, turning as it comes, easing to rest.
Placement placementAt(std::uint32_t n) {
    const double t = std::min(1.0, static_cast<double>(n) / kArrivalFrames);
    const double eased = 1.0 - (1.0 - t) * (1.0 - t);
    const double startX = kFrameWidth * 1.45;
    const double endX = kFrameWidth * 0.5;
    return {startX + (endX - startX) * eased, kFrameHeight * 0.5, kStartAngle + (kEndAngle - kStartAngle) * eased};
}

// The label's grey at (x, y) of its own picture, bilinear; the table outside it.
double sampleLabel(const Picture& label, double x, double y) {
    if (x < 0 || y < 0 || x > label.width - 1.0 || y > label.height - 1.0) return kTableGrey;
    const auto x0 = static_cast<std::uint32_t>(x);
    const auto y0 = static_cast<std::uint32_t>(y);
    const std::uint32_t x1 = std::min(x0 + 1, label.width - 1);
    const std::uint32_t y1 = std::min(y0 + 1, label.height - 1);
    const double fx = x - x0;
    const double fy = y - y0;
    const double top = label.at(x0, y0) * (1 - fx) + label.at(x1, y0) * fx;
    const double bottom = label.at(x0, y1) * (1 - fx) + label.at(x1, y1) * fx;
    return top * (1 - fy) + bottom * fy;
}

Picture frameWith(const Picture& label, const Placement& place) {
    Picture frame(kFrameWidth, kFrameHeight, kTableGrey);
    const double radians = place.degrees * std::numbers::pi / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    for (std::uint32_t y = 0; y < kFrameHeight; ++y) {
        for (std::uint32_t x = 0; x < kFrameWidth; ++x) {
            // Frame to label coordinates: the inverse of turning about the centre.
            const double dx = x - place.centreX;
            const double dy = y - place.centreY;
            const double lx = c * dx + s * dy + label.width / 2.0;
            const double ly = -s * dx + c * dy + label.height / 2.0;
            frame.at(x, y) = static_cast<std::uint8_t>(std::lround(sampleLabel(label, lx, ly)));
        }
    }
    return frame;
}

void writeFrame(std::FILE* out, const Picture& frame) {
    std::fputs("FRAME\n", out);
    std::fwrite(frame.pixels.data(), 1, frame.pixels.size(), out);
    const std::string chroma(static_cast<std::size_t>(kFrameWidth / 2) * (kFrameHeight / 2) * 2,
                             static_cast<char>(kChromaNeutral));
    std::fwrite(chroma.data(), 1, chroma.size(), out);
}

void writeCamera(const char* path) {
    RenderSpec spec;
    spec.symbology = vantry::SYM_EAN13;
    spec.data = "501234567890";
    spec.moduleWidth = 2;
    spec.barHeight = 90;
    spec.humanReadable = true;
    const Picture label = vantry::test::render(spec);
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) throw std::runtime_error(std::string("cannot write ") + path);
    std::fprintf(out, "YUV4MPEG2 W%u H%u F%u:1 Ip A1:1 C420jpeg\n", kFrameWidth, kFrameHeight, kFramesPerSecond);
    const Picture blank(kFrameWidth, kFrameHeight, kTableGrey);
    for (std::uint32_t n = 0; n < kBlankFrames; ++n) writeFrame(out, blank);
    for (std::uint32_t n = 0; n < kArrivalFrames + kStillFrames; ++n) writeFrame(out, frameWith(label, placementAt(n)));
    if (std::fclose(out) != 0) throw std::runtime_error(std::string("cannot write ") + path);
}

void writePgm(const std::string& path, const Picture& picture) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) throw std::runtime_error("cannot write " + path);
    std::fprintf(out, "P5\n%u %u\n255\n", picture.width, picture.height);
    std::fwrite(picture.pixels.data(), 1, picture.pixels.size(), out);
    if (std::fclose(out) != 0) throw std::runtime_error("cannot write " + path);
}

struct SymbolFixture {
    const char* fileName;
    RenderSpec spec;
    double degrees;
};

RenderSpec specOf(std::uint32_t symbology, const char* data) {
    RenderSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    return spec;
}

std::array<SymbolFixture, 4> symbolFixtures() {
    RenderSpec gs1 = specOf(vantry::SYM_CODE128, "[01]09501101530003[10]AB12");
    gs1.gs1 = true;
    RenderSpec fullAscii = specOf(vantry::SYM_CODE39, "Vantry+39");
    fullAscii.fullAscii = true;
    RenderSpec addOn = specOf(vantry::SYM_EAN13, "501234567890");
    addOn.addOn = "12345";
    return {{{"gs1-128.pgm", gs1, 0.0},
             {"code39-full-ascii.pgm", fullAscii, 0.0},
             {"ean13-add-on.pgm", addOn, 0.0},
             {"code128-turned.pgm", specOf(vantry::SYM_CODE128, "turned 128"), 50.0}}};
}

void writeSymbols(const std::string& folder) {
    for (const SymbolFixture& fixture : symbolFixtures()) {
        const Picture symbol = vantry::test::render(fixture.spec);
        writePgm(folder + "/" + fixture.fileName, vantry::test::placedAndRotated(symbol, fixture.degrees));
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 3 && std::string_view(argv[1]) == "camera") {
            writeCamera(argv[2]);
            return 0;
        }
        if (argc == 3 && std::string_view(argv[1]) == "symbols") {
            writeSymbols(argv[2]);
            return 0;
        }
        std::fprintf(stderr, "usage: web_fixtures camera OUT.y4m | web_fixtures symbols DIR\n");
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "web_fixtures: %s\n", error.what());
        return 1;
    }
}
