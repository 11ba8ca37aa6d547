// The About box: the product page, an HTML resource, in a text browser that
// fills the dialog. The box is made as tall as the page's main table plus the
// page's top and bottom margins.
#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

class QShowEvent;
class QTextBrowser;

class CAboutHtmlDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutHtmlDlg(QWidget* parent = nullptr);
    // A page other than the product's, for showing how the box sizes itself.
    CAboutHtmlDlg(const QUrl& page, QWidget* parent);

    QTextBrowser* browser() const { return browser_; }
    // Rendered height of the element "MainTable", or -1 when the page has none.
    int MainTableHeight() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnDocumentComplete();
    void OnLinkClicked(const QUrl& link);

    QTextBrowser* browser_ = nullptr;
    bool sized_ = false;
};
