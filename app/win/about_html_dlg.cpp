#include "app/win/about_html_dlg.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QVBoxLayout>

#include <vector>

#include "app/win/app_resources.h"
#include "app/win/dialog_units.h"

namespace {

const char* const kTitle = "Vantry";
const char* const kProductPage = "qrc:/vantry/about.html";
const char* const kMainTableId = "MainTable";
const char* const kOkElement = "ButtonOK";
const char* const kCancelElement = "ButtonCancel";

constexpr int kTemplateWidth = 416;   // dialog units
constexpr int kTemplateHeight = 271;  // dialog units
// The page's body keeps 10 pixels above and below its table.
constexpr int kPageVerticalMargins = 20;

// The text document keeps no element ids, so the table is found by its place
// among the page's tables: its index in the source equals its index in the
// document's tables taken in document order.
int tableIndexWithId(const QString& html, const QString& id) {
    static const QRegularExpression tableTag(QStringLiteral("<table\\b[^>]*>"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression idAttribute(QStringLiteral("\\bid\\s*=\\s*[\"']?%1[\"'\\s>]").arg(id),
                                         QRegularExpression::CaseInsensitiveOption);
    int index = 0;
    for (auto it = tableTag.globalMatch(html); it.hasNext(); ++index) {
        if (idAttribute.match(it.next().captured()).hasMatch()) return index;
    }
    return -1;
}

void collectTables(QTextFrame* frame, std::vector<QTextTable*>& tables) {
    if (auto* table = qobject_cast<QTextTable*>(frame)) tables.push_back(table);
    for (QTextFrame* child : frame->childFrames()) collectTables(child, tables);
}

}  // namespace

CAboutHtmlDlg::CAboutHtmlDlg(QWidget* parent) : CAboutHtmlDlg(QUrl(QString::fromLatin1(kProductPage)), parent) {}

CAboutHtmlDlg::CAboutHtmlDlg(const QUrl& page, QWidget* parent) : QDialog(parent) {
    LoadAppResources();
    setWindowTitle(QString::fromLatin1(kTitle));
    setFont(vantry::dialogFont());
    resize(vantry::DialogUnits(font()).toPixels(kTemplateWidth, kTemplateHeight));

    browser_ = new QTextBrowser(this);
    browser_->setFrameShape(QFrame::NoFrame);
    browser_->setOpenLinks(false);
    browser_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page sets its own margins.
    browser_->document()->setDocumentMargin(0);
    browser_->setSource(page, QTextDocument::HtmlResource);
    connect(browser_, &QTextBrowser::anchorClicked, this, &CAboutHtmlDlg::OnLinkClicked);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
}

int CAboutHtmlDlg::MainTableHeight() const {
    const QVariant source = browser_->loadResource(QTextDocument::HtmlResource, browser_->source());
    const int index = tableIndexWithId(QString::fromUtf8(source.toByteArray()), QString::fromLatin1(kMainTableId));
    if (index < 0) return -1;
    QTextDocument* document = browser_->document();
    std::vector<QTextTable*> tables;
    collectTables(document->rootFrame(), tables);
    if (static_cast<std::size_t>(index) >= tables.size()) return -1;
    return qRound(document->documentLayout()->frameBoundingRect(tables[static_cast<std::size_t>(index)]).height());
}

void CAboutHtmlDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // By now the browser has its width and the page is laid out to it.
    if (!sized_) {
        sized_ = true;
        OnDocumentComplete();
    }
}

void CAboutHtmlDlg::OnDocumentComplete() {
    // Without the table the box keeps its template size.
    const int tableHeight = MainTableHeight();
    if (tableHeight < 0) return;
    resize(width(), tableHeight + kPageVerticalMargins);
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void CAboutHtmlDlg::OnLinkClicked(const QUrl& link) {
    const QString element = link.fragment();
    if (element == QLatin1String(kOkElement)) accept();
    else if (element == QLatin1String(kCancelElement)) reject();
}
