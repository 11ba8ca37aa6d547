// The child window left of the button pane: the image loaded last, shrunk to
// fit, with the outcome of the last decode drawn over it.
#pragma once

#include <memory>

#include <QFrame>

#include "app/win/platform/bitmap.h"
#include "app/win/platform/surface.h"
#include "engine/types.h"

class QPaintEvent;

class CResultView : public QFrame {
    Q_OBJECT
public:
    // The view shows what the frame holds in these two slots; it owns neither.
    CResultView(const std::unique_ptr<vantry::Bitmap>& loadedImage, vantry::ResultList& results,
                QWidget* parent = nullptr);

    // Draws the whole picture on surface and keeps the scale it used.
    void Render(vantry::Surface& surface);

    double decodeSeconds = 0.0;  // duration of the last decode, set by the decode command
    float drawScale = 1.0f;      // scale of the last drawing
    bool showNotFound = false;   // draw the not-found notice on every repaint
    // The options the shown results were read with: the labels carry the
    // symbology identifier when these ask for it, whatever the options are now.
    vantry::DecodeOptions readWith;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const std::unique_ptr<vantry::Bitmap>& loadedImage_;
    vantry::ResultList& results_;
};
