// Dialog layouts are given in dialog units, which follow the dialog font: a
// horizontal unit is a quarter of the font's average character width, a
// vertical unit an eighth of its height. Converting through the font keeps
// every control's text inside its box at any font size.
#pragma once

#include <string_view>

#include <QFont>
#include <QRect>
#include <QSize>

namespace vantry {

// The dialogs' font: 8 points of a face with Arial's proportions, so the
// layouts keep the widths they were designed with.
constexpr std::string_view kDialogFontFamily = "Arial";
constexpr float kDialogFontPoints = 8.0f;
QFont dialogFont();

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int toPixelsX(int units) const;
    int toPixelsY(int units) const;
    QRect toPixels(int x, int y, int width, int height) const;
    QSize toPixels(int width, int height) const;

private:
    int baseWidth_ = 0;   // average character width in pixels
    int baseHeight_ = 0;  // character height in pixels
};

}  // namespace vantry
