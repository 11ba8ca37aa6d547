#include "app/win/result_view.h"

#include <QPaintEvent>

#include "app/win/platform/result_render.h"

CResultView::CResultView(const std::unique_ptr<vantry::Bitmap>& loadedImage, vantry::ResultList& results,
                         QWidget* parent)
    : QFrame(parent), loadedImage_(loadedImage), results_(results) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void CResultView::Render(vantry::Surface& surface) {
    const vantry::ResultPicture picture{loadedImage_.get(), &results_, decodeSeconds, showNotFound, &readWith};
    if (const auto scale = vantry::Render(surface, picture)) drawScale = *scale;
}

void CResultView::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    // Without an image only the background shows.
    if (!loadedImage_) return;
    vantry::Surface surface(*this, contentsRect());
    Render(surface);
}
