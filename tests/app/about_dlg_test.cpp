// The About box: the product page in a text browser, sized to its main table.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>

#include "app/win/about_html_dlg.h"

namespace {

TEST(AboutBox, ShowsTheProductPageSizedToItsMainTable) {
    CAboutHtmlDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Vantry");
    const QString text = dialog.browser()->toPlainText();
    for (const char* expected : {"Vantry", "Code 128", "Code 39", "Interleaved 2 of 5", "EAN-13", "EAN-8",
                                 "Codabar", "Code 11", "UPC-A", "UPC-E", "Ok"}) {
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    }
    dialog.show();
    const int table = dialog.MainTableHeight();
    EXPECT_GT(table, 100);
    EXPECT_EQ(dialog.height(), table + 20);
}

TEST(AboutBox, PageShowsItsPicture) {
    CAboutHtmlDlg dialog;
    const QVariant picture = dialog.browser()->document()->resource(
        QTextDocument::ImageResource, dialog.browser()->source().resolved(QUrl(QStringLiteral("about_barcode.png"))));
    ASSERT_TRUE(picture.isValid());
}

TEST(AboutBox, OkClosesTheBox) {
    CAboutHtmlDlg dialog;
    dialog.show();
    emit dialog.browser()->anchorClicked(QUrl(QStringLiteral("#ButtonCancel")));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    CAboutHtmlDlg confirmed;
    confirmed.show();
    emit confirmed.browser()->anchorClicked(QUrl(QStringLiteral("#ButtonOK")));
    EXPECT_EQ(confirmed.result(), QDialog::Accepted);
}

TEST(AboutBox, APageWithoutTheMainTableKeepsTheTemplateSize) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("plain.html"));
    QFile page(path);
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body><table id=\"Other\"><tr><td>text</td></tr></table></body></html>");
    page.close();

    CAboutHtmlDlg dialog(QUrl::fromLocalFile(path), nullptr);
    const QSize before = dialog.size();
    dialog.show();
    EXPECT_EQ(dialog.MainTableHeight(), -1);
    EXPECT_EQ(dialog.size(), before);
}

}  // namespace
