// What a camera does to a printed symbol, on top of the blur and noise of
// tests/support: faint print, uneven light, modules that land on a pixel
// and a half, a frame cut tight around the bars, and light bars on dark.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/support/symbols.h"

namespace vantry::test {

// Maps black to dark and white to light: print of low contrast.
inline Picture withContrast(const Picture& picture, std::uint8_t dark, std::uint8_t light) {
    Picture out = picture;
    const double span = static_cast<double>(light) - dark;
    for (auto& pixel : out.pixels) pixel = static_cast<std::uint8_t>(std::lround(dark + span * pixel / 255.0));
    return out;
}

// Light that falls off from left to right: every pixel is scaled by a factor
// running linearly from leftLight to rightLight (fractions of full light),
// so the paper at one end is darker than the bars at the other.
inline Picture withLightGradient(const Picture& picture, double leftLight, double rightLight) {
    Picture out = picture;
    const double last = picture.width > 1 ? picture.width - 1.0 : 1.0;
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            const double light = leftLight + (rightLight - leftLight) * x / last;
            out.at(x, y) = static_cast<std::uint8_t>(std::clamp(std::lround(picture.at(x, y) * light), 0L, 255L));
        }
    }
    return out;
}

// Light bars on a dark ground.
inline Picture inverted(const Picture& picture) {
    Picture out = picture;
    for (auto& pixel : out.pixels) pixel = static_cast<std::uint8_t>(255 - pixel);
    return out;
}

// The rectangle of picture from (x, y), width by height pixels.
inline Picture cropped(const Picture& picture, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                       std::uint32_t height) {
    Picture out(width, height);
    for (std::uint32_t row = 0; row < height; ++row)
        for (std::uint32_t column = 0; column < width; ++column) out.at(column, row) = picture.at(x + column, y + row);
    return out;
}

namespace detail {

// Weights of the source pixels that each of outSize output pixels covers
// when inSize pixels shrink to outSize: a box filter with fractional edges.
inline void shrinkAxis(const std::vector<double>& in, std::vector<double>& out, std::uint32_t outSize) {
    const double factor = static_cast<double>(in.size()) / outSize;
    out.assign(outSize, 0.0);
    for (std::uint32_t i = 0; i < outSize; ++i) {
        const double from = i * factor;
        const double to = from + factor;
        double sum = 0.0;
        for (auto k = static_cast<std::size_t>(from); k < in.size() && static_cast<double>(k) < to; ++k) {
            const double cover = std::min<double>(to, k + 1.0) - std::max<double>(from, static_cast<double>(k));
            sum += cover * in[k];
        }
        out[i] = sum / factor;
    }
}

}  // namespace detail

// The picture as a sensor of coarser pixels sees it: each new pixel is the
// mean of the area it covers, so a 4-pixel module shrunk by 2.8 is 1.43
// pixels wide and its edges fall anywhere within a pixel.
inline Picture shrunk(const Picture& picture, double factor) {
    const auto width = static_cast<std::uint32_t>(picture.width / factor);
    const auto height = static_cast<std::uint32_t>(picture.height / factor);
    std::vector<double> rows(static_cast<std::size_t>(width) * picture.height);
    std::vector<double> in(picture.width);
    std::vector<double> out;
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        for (std::uint32_t x = 0; x < picture.width; ++x) in[x] = picture.at(x, y);
        detail::shrinkAxis(in, out, width);
        std::copy(out.begin(), out.end(), rows.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    Picture result(width, height);
    in.resize(picture.height);
    for (std::uint32_t x = 0; x < width; ++x) {
        for (std::uint32_t y = 0; y < picture.height; ++y) in[y] = rows[static_cast<std::size_t>(y) * width + x];
        detail::shrinkAxis(in, out, height);
        for (std::uint32_t y = 0; y < height; ++y)
            result.at(x, y) = static_cast<std::uint8_t>(std::clamp(std::lround(out[y]), 0L, 255L));
    }
    return result;
}

}  // namespace vantry::test
