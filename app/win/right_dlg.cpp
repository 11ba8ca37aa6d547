#include "app/win/right_dlg.h"

#include <QKeyEvent>
#include <QPushButton>

#include "app/win/dialog_units.h"

namespace {

struct PaneButton {
    const char* text;
    int x, y, width, height;  // dialog units
};

constexpr PaneButton kDecodeButton = {"Decode Image", 10, 0, 67, 14};
constexpr PaneButton kOptionsButton = {"Options", 10, 25, 67, 14};
constexpr PaneButton kAboutButton = {"About", 10, 79, 67, 14};

QPushButton* makeButton(const PaneButton& spec, const vantry::DialogUnits& units, QWidget* parent) {
    auto* button = new QPushButton(QString::fromLatin1(spec.text), parent);
    button->setGeometry(units.toPixels(spec.x, spec.y, spec.width, spec.height));
    // Enter on a focused button presses it, as in any dialog.
    button->setAutoDefault(true);
    return button;
}

bool isConfirmOrCancel(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape; }

}  // namespace

CRightDlg::CRightDlg(QWidget* parent) : QWidget(parent) {
    setFont(vantry::dialogFont());
    const vantry::DialogUnits units(font());
    decode_ = makeButton(kDecodeButton, units, this);
    options_ = makeButton(kOptionsButton, units, this);
    about_ = makeButton(kAboutButton, units, this);
    connect(decode_, &QPushButton::clicked, this, &CRightDlg::decodeImage);
    connect(options_, &QPushButton::clicked, this, &CRightDlg::options);
    connect(about_, &QPushButton::clicked, this, &CRightDlg::about);
}

void CRightDlg::keyPressEvent(QKeyEvent* event) {
    if (isConfirmOrCancel(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
