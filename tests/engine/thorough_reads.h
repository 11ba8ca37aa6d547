// Reading test pictures with the sweep alone and with the thorough engine
// after it, and checking where a result's outline lies.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/thorough/thorough_engine.h"
#include "tests/support/scan.h"

namespace vantry::test {

inline std::vector<Read> sweepOnly(const Picture& picture, DecodeOptions options, const Region* region = nullptr) {
    options.tryHarder = 0;
    return scan(picture, options, region);
}

inline std::vector<Read> tryingHarder(const Picture& picture, DecodeOptions options,
                                      const Region* region = nullptr) {
    options.tryHarder = 1;
    return scan(picture, options, region);
}

// The thorough engine alone, without the sweep before it.
inline std::vector<Read> thoroughOnly(const Picture& picture, DecodeOptions options) {
    options.tryHarder = 1;
    GreyImage image;
    picture.toGrey(image);
    ResultList results;
    ThoroughEngine engine;
    engine.decode(image, options, results);
    return readsOf(results);
}

// "symbology text" per read, for failure messages.
inline std::string describe(const std::vector<Read>& reads) {
    std::string out = std::to_string(reads.size()) + " read(s)";
    for (const Read& read : reads) out += " [" + std::to_string(read.symbology) + " \"" + read.text + "\"]";
    return out;
}

inline void expectSameReading(const Read& actual, const Read& expected) {
    EXPECT_EQ(actual.symbology, expected.symbology);
    EXPECT_EQ(actual.text, expected.text);
    EXPECT_EQ(actual.data, expected.data);
}

// Where a symbol was drawn: its centre, its length across the bars (first
// bar to last) and its bar height, in pixels of the picture read.
struct SymbolPlace {
    double centreX = 0.0;
    double centreY = 0.0;
    double length = 0.0;
    double height = 0.0;
};

namespace detail {

inline double distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Twice the signed area of the triangle a, b, p: its sign tells on which
// side of the line a-b the point p lies.
inline double side(const Point& a, const Point& b, double px, double py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

}  // namespace detail

inline std::string cornersText(const Read& read) {
    std::string out = "corners c0 c1 c3 c2:";
    for (int i : {0, 1, 3, 2}) {
        out.append(" ").append(std::to_string(read.corners[i].x));
        out.append(",").append(std::to_string(read.corners[i].y));
    }
    return out;
}

// Across the bars the outline sits on the first and last bar, give or take
// a module, and its middle line (from between c0 and c2 to between c1 and
// c3) passes through the symbol: within half a bar height of its centre,
// between its ends.
inline void expectOutlineAlongSymbol(const Read& read, const SymbolPlace& place) {
    using detail::distance;
    constexpr double kLengthTolerance = 0.1;
    const auto& c = read.corners;
    const double length = 0.5 * (distance(c[0], c[1]) + distance(c[2], c[3]));
    EXPECT_NEAR(length, place.length, kLengthTolerance * place.length + 3.0) << cornersText(read);

    const double startX = 0.5 * (c[0].x + c[2].x);
    const double startY = 0.5 * (c[0].y + c[2].y);
    const double dx = 0.5 * (c[1].x + c[3].x) - startX;
    const double dy = 0.5 * (c[1].y + c[3].y) - startY;
    const double squared = dx * dx + dy * dy;
    ASSERT_GT(squared, 0.0) << cornersText(read);
    const double along = ((place.centreX - startX) * dx + (place.centreY - startY) * dy) / squared;
    const double off = std::fabs((place.centreX - startX) * dy - (place.centreY - startY) * dx) / std::sqrt(squared);
    EXPECT_GT(along, 0.0) << cornersText(read);
    EXPECT_LT(along, 1.0) << cornersText(read);
    EXPECT_LE(off, 0.5 * place.height + 1.0) << "centre " << place.centreX << "," << place.centreY << " off the outline, "
                                             << cornersText(read);
}

// Besides, the outline c0, c1, c3, c2 encloses the symbol's centre and spans
// at least half its bar height (c0-c2, c1-c3) and no more than twice it: the
// sweep's outlines pass the bar ends by a probe step or two of 10 pixels.
inline void expectOutlineAround(const Read& read, const SymbolPlace& place) {
    using detail::distance;
    expectOutlineAlongSymbol(read, place);
    const auto& c = read.corners;
    const Point ring[4] = {c[0], c[1], c[3], c[2]};
    int positive = 0;
    int negative = 0;
    for (int i = 0; i < 4; ++i) {
        const double s = detail::side(ring[i], ring[(i + 1) % 4], place.centreX, place.centreY);
        positive += s > 0 ? 1 : 0;
        negative += s < 0 ? 1 : 0;
    }
    EXPECT_TRUE(positive == 0 || negative == 0)
        << "centre " << place.centreX << "," << place.centreY << " outside the outline, " << cornersText(read);
    constexpr double kMinHeightFraction = 0.5;
    constexpr double kMaxHeightFraction = 2.0;
    const double height = 0.5 * (distance(c[0], c[2]) + distance(c[1], c[3]));
    EXPECT_GE(height, kMinHeightFraction * place.height) << cornersText(read);
    EXPECT_LE(height, kMaxHeightFraction * place.height + 4.0) << cornersText(read);
}

}  // namespace vantry::test
