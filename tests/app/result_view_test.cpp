// The result picture drawn into an image: where the outline, the tint, the
// texts and the not-found notice land, and how the image is fitted.
#include <gtest/gtest.h>

#include <functional>

#include <QColor>
#include <QImage>

#include "app/win/platform/result_render.h"
#include "app/win/platform/surface.h"

namespace vantry {
namespace {

constexpr int kViewWidth = 400;
constexpr int kViewHeight = 300;
const QColor kBackground(90, 160, 90);

// The tint over white: 140/255 of (230, 230, 255) over (255, 255, 255).
constexpr int kTintedWhiteRed = 241;
// The tint over opaque red.
constexpr int kTintedRedGreen = 126;
constexpr int kTolerance = 4;

bool near(int value, int expected) { return std::abs(value - expected) <= kTolerance; }

bool isRed(QColor c) { return c.red() > 240 && c.green() < 20 && c.blue() < 20; }
bool isTintedWhite(QColor c) {
    return near(c.red(), kTintedWhiteRed) && near(c.green(), kTintedWhiteRed) && c.blue() > 250;
}
bool isTintedRed(QColor c) { return c.red() > 236 && near(c.green(), kTintedRedGreen); }
bool isDark(QColor c) { return c.red() < 80 && c.green() < 80 && c.blue() < 80; }

Bitmap whiteBitmap(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return Bitmap(image);
}

void addResult(ResultList& results, std::uint32_t symbology, const char* text, const Corners& corners) {
    BarcodeResult result;
    result.symbology = symbology;
    for (const char* c = text; *c != '\0'; ++c) result.text.push(static_cast<std::uint8_t>(*c));
    result.corners = corners;
    results.append(result);
}

// The view's client area as an image, painted first in a colour no part of
// the picture uses, so that untouched pixels stand out.
QImage drawView(const ResultPicture& picture, std::optional<float>* scale = nullptr) {
    QImage view(kViewWidth, kViewHeight, QImage::Format_ARGB32);
    view.fill(kBackground);
    Surface surface(view);
    const std::optional<float> used = Render(surface, picture);
    if (scale != nullptr) *scale = used;
    return view;
}

int countPixels(const QImage& image, const QRect& area, const std::function<bool(QColor)>& test) {
    int count = 0;
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) count += test(image.pixelColor(x, y)) ? 1 : 0;
    }
    return count;
}

TEST(ResultPicture, WithoutAnImageNothingIsDrawn) {
    std::optional<float> scale;
    const QImage view = drawView({nullptr, nullptr, 0.0, true}, &scale);
    EXPECT_FALSE(scale.has_value());
    EXPECT_EQ(countPixels(view, view.rect(), [](QColor c) { return c == kBackground; }), kViewWidth * kViewHeight);
}

TEST(ResultPicture, ImageSitsTopLeftAtItsOwnSizeWhenItFits) {
    const Bitmap image = whiteBitmap(300, 200);
    std::optional<float> scale;
    const QImage view = drawView({&image, nullptr, 0.0, false}, &scale);
    EXPECT_EQ(scale, 1.0f);
    EXPECT_EQ(view.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(view.pixelColor(299, 199), QColor(Qt::white));
    EXPECT_EQ(view.pixelColor(300, 100), kBackground);
    EXPECT_EQ(view.pixelColor(100, 200), kBackground);
}

TEST(ResultPicture, LargeImageIsShrunkAndTheOverlayWithIt) {
    const Bitmap image = whiteBitmap(800, 600);
    ResultList results;
    addResult(results, SYM_CODE39, "A", {{{100, 100}, {700, 100}, {100, 500}, {700, 500}}});
    std::optional<float> scale;
    const QImage view = drawView({&image, &results, 0.0, false}, &scale);
    EXPECT_EQ(scale, 0.5f);
    EXPECT_EQ(view.pixelColor(399, 299), QColor(Qt::white));
    // The top edge lands on row 50, the left edge on column 50.
    EXPECT_TRUE(isRed(view.pixelColor(100, 49)));
    EXPECT_TRUE(isRed(view.pixelColor(49, 200)));
    EXPECT_FALSE(isRed(view.pixelColor(100, 46)));
}

TEST(ResultPicture, OutlineTintAndTextsLandWhereTheCornersSay) {
    const Bitmap image = whiteBitmap(kViewWidth, kViewHeight);
    ResultList results;
    const Corners corners = {{{20, 20}, {300, 20}, {20, 200}, {300, 200}}};
    addResult(results, SYM_CODE39, "ABC-123", corners);
    const QImage view = drawView({&image, &results, 0.047, false});

    // Three-pixel lines centred on the edges; the outer row stays pure red
    // and the inner row is under the tint, which is drawn after the outline.
    EXPECT_TRUE(isRed(view.pixelColor(80, 19)));
    EXPECT_TRUE(isTintedRed(view.pixelColor(80, 21)));
    EXPECT_TRUE(isRed(view.pixelColor(19, 60)));
    EXPECT_TRUE(isRed(view.pixelColor(301, 60)));
    EXPECT_TRUE(isRed(view.pixelColor(80, 201)));
    EXPECT_EQ(view.pixelColor(80, 16), QColor(Qt::white));

    // The tint fills the quadrilateral away from the texts, and nothing outside.
    EXPECT_TRUE(isTintedWhite(view.pixelColor(40, 40)));
    EXPECT_TRUE(isTintedWhite(view.pixelColor(280, 190)));
    EXPECT_EQ(view.pixelColor(340, 100), QColor(Qt::white));

    // The label is centred on (160, 110); the corner text sits under it.
    const QRect labelArea(160 - 70, 110 - 30, 140, 60);
    EXPECT_GT(countPixels(view, labelArea, isDark), 100);
    EXPECT_EQ(countPixels(view, QRect(22, 22, 50, 40), isDark), 0);
    const QRect cornerArea(160 - 70, 110 + 25, 200, 35);
    EXPECT_GT(countPixels(view, cornerArea, isDark), 50);
}

TEST(ResultPicture, LaterResultsAreDrawnOverEarlierOnes) {
    const Bitmap image = whiteBitmap(kViewWidth, kViewHeight);
    ResultList results;
    addResult(results, SYM_CODE39, "", {{{20, 20}, {200, 20}, {20, 150}, {200, 150}}});
    addResult(results, SYM_CODE128, "", {{{100, 100}, {380, 100}, {100, 280}, {380, 280}}});
    const QImage view = drawView({&image, &results, 0.0, false});
    // Where the second tint covers the first, the tint is doubled.
    const QColor doubled = view.pixelColor(190, 110);
    EXPECT_LT(doubled.red(), kTintedWhiteRed - kTolerance);
    // The second outline crosses the first tint in opaque red.
    EXPECT_TRUE(isRed(view.pixelColor(150, 99)));
}

TEST(ResultPicture, NoticeIsCentredInTheViewNotOnTheImage) {
    const Bitmap image = whiteBitmap(50, 40);
    const QImage view = drawView({&image, nullptr, 0.0, true});
    const QPoint centre(kViewWidth / 2, kViewHeight / 2);
    // Red text around the centre, spreading about as far left as right.
    const int left = countPixels(view, QRect(centre.x() - 110, centre.y() - 15, 110, 30), isRed);
    const int right = countPixels(view, QRect(centre.x(), centre.y() - 15, 110, 30), isRed);
    EXPECT_GT(left, 50);
    EXPECT_GT(right, 50);
    EXPECT_EQ(countPixels(view, QRect(0, 0, 50, 40), isRed), 0);
    // On a tinted box: the background colour shows through the tint there.
    const QColor boxed = view.pixelColor(centre.x() - 100, centre.y() - 8);
    EXPECT_NE(boxed, kBackground);
    EXPECT_EQ(view.pixelColor(centre.x() - 100, centre.y() - 40), kBackground);
}

TEST(ResultPicture, NoResultsAndNoNoticeLeaveTheImageAlone) {
    const Bitmap image = whiteBitmap(kViewWidth, kViewHeight);
    ResultList results;
    const QImage view = drawView({&image, &results, 1.0, false});
    EXPECT_EQ(countPixels(view, view.rect(), [](QColor c) { return c == QColor(Qt::white); }),
              kViewWidth * kViewHeight);
}

TEST(OverlayFonts, ArialOrItsStandInMeasuresTextAndSoDoesAMissingFamily) {
    QImage canvas(10, 10, QImage::Format_ARGB32);
    Surface surface(canvas);
    const Font labels(kOverlayFontFamily, kLabelFontPoints, true);
    const Font missing("No Such Family Anywhere", kLabelFontPoints, true);
    for (const Font* font : {&labels, &missing}) {
        EXPECT_FALSE(font->resolvedFamily().isEmpty());
        EXPECT_TRUE(font->qfont().bold());
        RectF box;
        ASSERT_TRUE(surface.measureString(*font, QStringLiteral("Code 39\nABC\n0.047 seconds"), box));
        EXPECT_GT(box.width, 50.0f);
        // Three lines of a 12-point font at 96 dots per inch.
        EXPECT_GT(box.height, 3 * 14.0f);
        EXPECT_LT(box.height, 3 * 24.0f);
    }
}

TEST(OverlayFonts, TextBreaksOnlyAtNewlines) {
    QImage canvas(10, 10, QImage::Format_ARGB32);
    Surface surface(canvas);
    const Font font(kOverlayFontFamily, kCornerFontPoints, true);
    RectF oneLine;
    RectF twoLines;
    RectF longLine;
    ASSERT_TRUE(surface.measureString(font, QStringLiteral("(10,20),(10,60),"), oneLine));
    ASSERT_TRUE(surface.measureString(font, QStringLiteral("(10,20),(10,60),\n(110,60),(110,20)"), twoLines));
    ASSERT_TRUE(surface.measureString(font, QString(200, QLatin1Char('W')), longLine));
    EXPECT_FLOAT_EQ(twoLines.height, 2 * oneLine.height);
    EXPECT_FLOAT_EQ(longLine.height, oneLine.height);
    EXPECT_GT(longLine.width, 10 * oneLine.width / 2);
}

}  // namespace
}  // namespace vantry
