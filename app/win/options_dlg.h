// The Options dialog: the symbologies to search for on one tab page, the
// count of barcodes and the output and engine switches on the other. OK writes every
// control back into the options; Cancel leaves them as they were.
#pragma once

#include <array>

#include <QDialog>
#include <QString>
#include <QWidget>

#include "app/core/option_controls.h"
#include "engine/types.h"

class QCheckBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

// A page's own confirm and cancel do nothing: Enter and Escape pressed inside
// a page neither close the dialog nor change anything.
class COptionsPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// "Barcode Types": one check box per symbology bit.
class COptionsDlgPage1 : public COptionsPage {
    Q_OBJECT
public:
    explicit COptionsDlgPage1(QWidget* parent = nullptr);
    QCheckBox* box(std::size_t row) const { return boxes_[row]; }
    void FillControls(const vantry::DecodeOptions& options);
    void ReadControls(vantry::DecodeOptions& options) const;

private:
    std::array<QCheckBox*, vantry::kSymbologyBoxes.size()> boxes_{};
};

// "Linear": the count of barcodes to find and its switches.
class COptionsDlgPage2 : public COptionsPage {
    Q_OBJECT
public:
    explicit COptionsDlgPage2(QWidget* parent = nullptr);
    QLineEdit* countEdit() const { return countEdit_; }
    QSpinBox* itfDigits() const { return itfDigits_; }
    QCheckBox* box(std::size_t row) const { return boxes_[row]; }
    void FillControls(const vantry::DecodeOptions& options);
    void ReadControls(vantry::DecodeOptions& options);

private:
    QString countText_;  // what the count box shows and was last read as
    QLineEdit* countEdit_ = nullptr;
    QSpinBox* itfDigits_ = nullptr;
    std::array<QCheckBox*, vantry::kSwitchBoxes.size()> boxes_{};
};

class COptionsDlg : public QDialog {
    Q_OBJECT
public:
    // options is shown at once and written only when OK is pressed.
    explicit COptionsDlg(vantry::DecodeOptions& options, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return tabs_; }
    COptionsDlgPage1* page1() const { return page1_; }
    COptionsDlgPage2* page2() const { return page2_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    void FillControls();
    void ReadControls();

public slots:
    void accept() override;

private:
    vantry::DecodeOptions& options_;
    QTabWidget* tabs_ = nullptr;
    COptionsDlgPage1* page1_ = nullptr;
    COptionsDlgPage2* page2_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
