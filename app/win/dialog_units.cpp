#include "app/win/dialog_units.h"

#include <QFontMetrics>
#include <QString>

#include "app/win/platform/surface.h"

namespace vantry {
namespace {

constexpr int kQuartersPerCharacter = 4;
constexpr int kEighthsPerCharacter = 8;

// The average width is taken over both alphabets, rounded to whole pixels.
constexpr int kAlphabetLetters = 26;
const char* const kAlphabets = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

int averageCharacterWidth(const QFontMetrics& metrics) {
    const int both = metrics.horizontalAdvance(QString::fromLatin1(kAlphabets));
    return (both / kAlphabetLetters + 1) / 2;
}

// units x base / parts, rounded to the nearest pixel.
int scaleRounded(int units, int base, int parts) { return (units * base + parts / 2) / parts; }

}  // namespace

QFont dialogFont() { return Font(kDialogFontFamily, kDialogFontPoints, false).qfont(); }

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    baseWidth_ = averageCharacterWidth(metrics);
    baseHeight_ = metrics.height();
}

int DialogUnits::toPixelsX(int units) const { return scaleRounded(units, baseWidth_, kQuartersPerCharacter); }

int DialogUnits::toPixelsY(int units) const { return scaleRounded(units, baseHeight_, kEighthsPerCharacter); }

QRect DialogUnits::toPixels(int x, int y, int width, int height) const {
    return {toPixelsX(x), toPixelsY(y), toPixelsX(width), toPixelsY(height)};
}

QSize DialogUnits::toPixels(int width, int height) const { return {toPixelsX(width), toPixelsY(height)}; }

}  // namespace vantry
