// The Options dialog over a record of decode options: what it shows, what OK
// writes, what Cancel and the keyboard leave alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "app/win/options_dlg.h"

namespace {

using vantry::DecodeOptions;

// The options after a first start with an empty profile.
DecodeOptions firstRunOptions() {
    DecodeOptions options;
    options.symbologyMask = vantry::SYM_ALL;
    return options;
}

bool sameOptions(const DecodeOptions& a, const DecodeOptions& b) {
    return a.symbologyMask == b.symbologyMask && a.showSymbologyId == b.showSymbologyId &&
           a.barcodesToFind == b.barcodesToFind && a.verifyCheckDigit == b.verifyCheckDigit &&
           a.showCheckDigit == b.showCheckDigit && a.showStartStop == b.showStartStop &&
           a.reserved == b.reserved && a.code39Extended == b.code39Extended && a.upceToUpca == b.upceToUpca &&
           a.runsOnly == b.runsOnly && a.traceOutline == b.traceOutline && a.tryHarder == b.tryHarder &&
           a.readAddOns == b.readAddOns && a.minItfDigits == b.minItfDigits;
}

void pressKey(QWidget* target, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

TEST(OptionsDialog, FirstRunOptionsShowAllTypesACountOfOneAndOnlyTheCheckDigit) {
    DecodeOptions options = firstRunOptions();
    COptionsDlg dialog(options);
    EXPECT_EQ(dialog.windowTitle(), "Options");
    ASSERT_EQ(dialog.tabs()->count(), 2);
    EXPECT_EQ(dialog.tabs()->tabText(0), "Barcode Types");
    EXPECT_EQ(dialog.tabs()->tabText(1), "Linear");
    EXPECT_EQ(dialog.tabs()->currentIndex(), 0);
    dialog.show();
    EXPECT_EQ(dialog.focusWidget(), dialog.okButton());

    const char* const types[] = {"Interleaved 2 of 5", "Codabar", "Code 11", "Code 39", "Code 128",
                                 "EAN-8",              "EAN-13",  "UPC-E",   "UPC-A"};
    for (std::size_t row = 0; row < std::size(types); ++row) {
        SCOPED_TRACE(types[row]);
        EXPECT_EQ(dialog.page1()->box(row)->text(), types[row]);
        EXPECT_TRUE(dialog.page1()->box(row)->isChecked());
    }
    EXPECT_EQ(dialog.page2()->countEdit()->text(), "1");
    const char* const switches[] = {"Show Check Digit",       "Show Start/Stop",
                                    "Enable Code 39 Extended", "Convert UPC-E to UPC-A",
                                    "Verify optional check digit", "Output Symbology Identifier",
                                    "Try harder when nothing is found", "Read EAN/UPC add-ons"};
    for (std::size_t row = 0; row < std::size(switches); ++row) {
        SCOPED_TRACE(switches[row]);
        EXPECT_EQ(dialog.page2()->box(row)->text(), switches[row]);
        EXPECT_EQ(dialog.page2()->box(row)->isChecked(), row == 0);
    }
}

TEST(OptionsDialog, EachBoxStandsForItsOwnBitOrSwitch) {
    const std::uint32_t bits[] = {vantry::SYM_I2OF5,  vantry::SYM_CODABAR, vantry::SYM_CODE11,
                                  vantry::SYM_CODE39, vantry::SYM_CODE128, vantry::SYM_EAN8,
                                  vantry::SYM_EAN13,  vantry::SYM_UPCE,    vantry::SYM_UPCA};
    for (std::size_t row = 0; row < std::size(bits); ++row) {
        DecodeOptions options;
        options.symbologyMask = 0;
        COptionsDlg dialog(options);
        dialog.page1()->box(row)->setChecked(true);
        dialog.okButton()->click();
        EXPECT_EQ(options.symbologyMask, bits[row]) << row;
    }
    std::uint8_t DecodeOptions::*const fields[] = {&DecodeOptions::showCheckDigit, &DecodeOptions::showStartStop,
                                                   &DecodeOptions::code39Extended, &DecodeOptions::upceToUpca,
                                                   &DecodeOptions::verifyCheckDigit, &DecodeOptions::showSymbologyId,
                                                   &DecodeOptions::tryHarder, &DecodeOptions::readAddOns};
    for (std::size_t row = 0; row < std::size(fields); ++row) {
        DecodeOptions options;
        options.showCheckDigit = 0;
        COptionsDlg dialog(options);
        dialog.page2()->box(row)->setChecked(true);
        dialog.okButton()->click();
        for (std::size_t other = 0; other < std::size(fields); ++other) {
            EXPECT_EQ(options.*fields[other], other == row ? 1 : 0) << row << " " << other;
        }
    }
}

TEST(OptionsDialog, OkWithoutChangesKeepsTheOptionsButDropsUnknownTypeBits) {
    DecodeOptions options = firstRunOptions();
    options.symbologyMask = 0x3fff;
    options.barcodesToFind = 4;
    options.code39Extended = 1;
    DecodeOptions expected = options;
    expected.symbologyMask = vantry::SYM_EVERY;
    COptionsDlg dialog(options);
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(sameOptions(options, expected));
}

// The spin box shows the fewest Interleaved 2 of 5 digits in force (six for
// the default 0) and writes the default back as 0.
TEST(OptionsDialog, FewestItfDigitsShowsTheDigitsInForceAndKeepsTheDefaultAsZero) {
    struct Case {
        std::uint8_t stored;
        int shown;
        int typed;
        std::uint8_t written;
    };
    const Case cases[] = {{0, 6, 6, 0}, {0, 6, 4, 4}, {4, 4, 6, 0}, {10, 10, 10, 10}, {0, 6, 300, 255}, {0, 6, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        DecodeOptions options = firstRunOptions();
        options.minItfDigits = c.stored;
        COptionsDlg dialog(options);
        EXPECT_EQ(dialog.page2()->itfDigits()->value(), c.shown);
        dialog.page2()->itfDigits()->setValue(c.typed);
        dialog.okButton()->click();
        EXPECT_EQ(options.minItfDigits, c.written);
    }
}

TEST(OptionsDialog, ClearingEveryTypeGivesAnEmptyMask) {
    DecodeOptions options = firstRunOptions();
    COptionsDlg dialog(options);
    for (std::size_t row = 0; row < 9; ++row) dialog.page1()->box(row)->setChecked(false);
    dialog.okButton()->click();
    EXPECT_EQ(options.symbologyMask, 0u);
}

TEST(OptionsDialog, CountTextIsReadAsAnUnsignedNumber) {
    struct Case {
        const char* text;
        std::uint32_t count;
    };
    const Case cases[] = {
        {"  7", 7}, {"abc", 0}, {"-2", 0}, {"0", 0}, {"", 0}, {"12", 12}, {"4294967295", 0xffffffffu},
        {"4294967296", 0}, {"12abc", 0}, {"9 ", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DecodeOptions options = firstRunOptions();
        COptionsDlg dialog(options);
        dialog.page2()->countEdit()->setText(QString::fromLatin1(c.text));
        dialog.okButton()->click();
        EXPECT_EQ(options.barcodesToFind, c.count);
    }
}

TEST(OptionsDialog, CountWithItsTopBitSetShowsNegativeAndIsStoredAsZero) {
    DecodeOptions options = firstRunOptions();
    options.barcodesToFind = 0xffffffffu;
    COptionsDlg dialog(options);
    EXPECT_EQ(dialog.page2()->countEdit()->text(), "-1");
    dialog.okButton()->click();
    EXPECT_EQ(options.barcodesToFind, 0u);
}

TEST(OptionsDialog, CancelLeavesTheOptionsAndTheNextOpeningShowsThem) {
    DecodeOptions options = firstRunOptions();
    const DecodeOptions before = options;
    {
        COptionsDlg dialog(options);
        dialog.page1()->box(3)->setChecked(false);
        dialog.page2()->countEdit()->setText(QStringLiteral("5"));
        dialog.page2()->box(2)->setChecked(true);
        dialog.cancelButton()->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(sameOptions(options, before));
    COptionsDlg again(options);
    EXPECT_TRUE(again.page1()->box(3)->isChecked());
    EXPECT_EQ(again.page2()->countEdit()->text(), "1");
    EXPECT_FALSE(again.page2()->box(2)->isChecked());
}

TEST(OptionsDialog, ChangesOnBothPagesSurviveTabSwitches) {
    DecodeOptions options = firstRunOptions();
    COptionsDlg dialog(options);
    dialog.show();
    dialog.tabs()->setCurrentIndex(1);
    dialog.page2()->countEdit()->setText(QStringLiteral("3"));
    dialog.tabs()->setCurrentIndex(0);
    dialog.page1()->box(0)->setChecked(false);
    EXPECT_FALSE(dialog.page2()->isVisible());
    dialog.okButton()->click();
    EXPECT_EQ(options.barcodesToFind, 3u);
    EXPECT_EQ(options.symbologyMask, vantry::SYM_ALL & ~vantry::SYM_I2OF5);
}

TEST(OptionsDialog, EnterAndEscapeInsideAPageKeepTheDialogOpen) {
    DecodeOptions options = firstRunOptions();
    const DecodeOptions before = options;
    COptionsDlg dialog(options);
    dialog.show();
    QCheckBox* box = dialog.page1()->box(4);
    box->setChecked(false);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        pressKey(box, key);
        EXPECT_TRUE(dialog.isVisible()) << key;
    }
    dialog.tabs()->setCurrentIndex(1);
    pressKey(dialog.page2()->countEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(sameOptions(options, before));
}

TEST(OptionsDialog, EnterOutsideThePagesMeansOk) {
    DecodeOptions options = firstRunOptions();
    COptionsDlg dialog(options);
    dialog.show();
    dialog.page1()->box(0)->setChecked(false);
    EXPECT_TRUE(dialog.okButton()->isDefault());
    pressKey(dialog.okButton(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(options.symbologyMask, vantry::SYM_ALL & ~vantry::SYM_I2OF5);
}

}  // namespace
