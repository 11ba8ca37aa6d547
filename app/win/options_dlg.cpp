#include "app/win/options_dlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QPushButton>
#include <QTabWidget>

#include "app/core/option_controls.h"
#include "app/win/dialog_units.h"

namespace {

const char* const kCaption = "Options";
const char* const kBarcodeTypesTab = "Barcode Types";
const char* const kLinearTab = "Linear";

struct DialogControl {
    const char* text;
    vantry::DialogBox box;
};

// Taller by what the four symbology rows read since the first nine need
// beyond the room the page had below its ninth.
constexpr std::int32_t kLaterRows = 20;
constexpr vantry::DialogBox kDialogSize = {0, 0, 280, 242 + kLaterRows};
constexpr DialogControl kOkButton = {"OK", {166, 221 + kLaterRows, 50, 14}};
constexpr DialogControl kCancelButton = {"Cancel", {223, 221 + kLaterRows, 50, 14}};
constexpr vantry::DialogBox kTabControl = {7, 7, 266, 208 + kLaterRows};

QString textOf(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

QRect pixelsOf(const vantry::DialogUnits& units, const vantry::DialogBox& box) {
    return units.toPixels(box.x, box.y, box.width, box.height);
}

QCheckBox* makeCheckBox(std::string_view text, const vantry::DialogBox& box, const vantry::DialogUnits& units,
                        QWidget* parent) {
    auto* check = new QCheckBox(textOf(text), parent);
    // The box is never narrower than its text: the style's indicator may be
    // wider than the layout allowed for.
    QRect area = pixelsOf(units, box);
    area.setWidth(std::max(area.width(), check->sizeHint().width()));
    check->setGeometry(area);
    return check;
}

bool isConfirmOrCancel(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape; }

}  // namespace

void COptionsPage::keyPressEvent(QKeyEvent* event) {
    if (isConfirmOrCancel(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

COptionsDlgPage1::COptionsDlgPage1(QWidget* parent) : COptionsPage(parent) {
    const vantry::DialogUnits units(font());
    for (std::size_t row = 0; row < vantry::kSymbologyBoxes.size(); ++row) {
        const vantry::SymbologyBox& spec = vantry::kSymbologyBoxes[row];
        boxes_[row] = makeCheckBox(spec.text, spec.box, units, this);
    }
}

void COptionsDlgPage1::FillControls(const vantry::DecodeOptions& options) {
    for (std::size_t row = 0; row < vantry::kSymbologyBoxes.size(); ++row) {
        boxes_[row]->setChecked((options.symbologyMask & vantry::kSymbologyBoxes[row].bit) != 0);
    }
}

void COptionsDlgPage1::ReadControls(vantry::DecodeOptions& options) const {
    // Bits outside the nine boxes are dropped.
    options.symbologyMask = 0;
    for (std::size_t row = 0; row < vantry::kSymbologyBoxes.size(); ++row) {
        if (boxes_[row]->isChecked()) options.symbologyMask |= vantry::kSymbologyBoxes[row].bit;
    }
}

COptionsDlgPage2::COptionsDlgPage2(QWidget* parent)
    : COptionsPage(parent), countText_(textOf(vantry::kInitialCountText)) {
    const vantry::DialogUnits units(font());
    auto* label = new QLabel(textOf(vantry::kCountLabel), this);
    label->setGeometry(pixelsOf(units, vantry::kCountLabelBox));
    countEdit_ = new QLineEdit(countText_, this);
    countEdit_->setGeometry(pixelsOf(units, vantry::kCountEditBox));
    label->setBuddy(countEdit_);
    for (std::size_t row = 0; row < vantry::kSwitchBoxes.size(); ++row) {
        const vantry::SwitchBox& spec = vantry::kSwitchBoxes[row];
        boxes_[row] = makeCheckBox(spec.text, spec.box, units, this);
    }
    auto* itfLabel = new QLabel(textOf(vantry::kItfDigitsLabel), this);
    itfLabel->setGeometry(pixelsOf(units, vantry::kItfDigitsLabelBox));
    itfDigits_ = new QSpinBox(this);
    itfDigits_->setRange(vantry::kFewestItfDigitsShown, vantry::kMostItfDigitsShown);
    itfDigits_->setGeometry(pixelsOf(units, vantry::kItfDigitsSpinBox));
    itfLabel->setBuddy(itfDigits_);
}

void COptionsDlgPage2::FillControls(const vantry::DecodeOptions& options) {
    countText_ = QString::fromStdString(vantry::formatCount(options.barcodesToFind));
    for (std::size_t row = 0; row < vantry::kSwitchBoxes.size(); ++row) {
        boxes_[row]->setChecked(options.*vantry::kSwitchBoxes[row].field != 0);
    }
    countEdit_->setText(countText_);
    itfDigits_->setValue(static_cast<int>(vantry::minItfDigitsOf(options)));
}

void COptionsDlgPage2::ReadControls(vantry::DecodeOptions& options) {
    countText_ = countEdit_->text();
    options.barcodesToFind = vantry::parseCount(countText_.toStdString());
    for (std::size_t row = 0; row < vantry::kSwitchBoxes.size(); ++row) {
        options.*vantry::kSwitchBoxes[row].field = boxes_[row]->isChecked() ? 1 : 0;
    }
    // The default stays 0, so that it follows the engine's default.
    const auto digits = static_cast<std::uint32_t>(itfDigits_->value());
    options.minItfDigits = digits == vantry::kDefaultMinItfDigits ? 0 : static_cast<std::uint8_t>(digits);
}

COptionsDlg::COptionsDlg(vantry::DecodeOptions& options, QWidget* parent) : QDialog(parent), options_(options) {
    setWindowTitle(QString::fromLatin1(kCaption));
    setFont(vantry::dialogFont());
    const vantry::DialogUnits units(font());
    setFixedSize(units.toPixels(kDialogSize.width, kDialogSize.height));

    ok_ = new QPushButton(QString::fromLatin1(kOkButton.text), this);
    ok_->setGeometry(pixelsOf(units, kOkButton.box));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QString::fromLatin1(kCancelButton.text), this);
    cancel_->setGeometry(pixelsOf(units, kCancelButton.box));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // Both pages live as long as the dialog; the tab control shows the page
    // of the selected tab and hides the other, so every change survives a switch.
    tabs_ = new QTabWidget(this);
    tabs_->setGeometry(pixelsOf(units, kTabControl));
    page1_ = new COptionsDlgPage1(this);
    page2_ = new COptionsDlgPage2(this);
    tabs_->addTab(page1_, QString::fromLatin1(kBarcodeTypesTab));
    tabs_->addTab(page2_, QString::fromLatin1(kLinearTab));
    tabs_->setCurrentIndex(0);

    FillControls();
    // The first control that takes the focus is OK.
    setTabOrder(ok_, cancel_);
    setTabOrder(cancel_, tabs_);
    ok_->setFocus();
}

void COptionsDlg::FillControls() {
    page1_->FillControls(options_);
    page2_->FillControls(options_);
}

void COptionsDlg::ReadControls() {
    page1_->ReadControls(options_);
    page2_->ReadControls(options_);
}

void COptionsDlg::accept() {
    ReadControls();
    QDialog::accept();
}
