#include "app/win/main_frame.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QUrl>

#include "app/core/open_filter.h"
#include "app/core/overlay.h"
#include "app/core/result_copy.h"
#include "app/win/app_resources.h"
#include "app/win/options_dlg.h"
#include "app/win/platform/image_formats.h"
#include "app/win/platform/surface.h"
#include "app/win/result_view.h"
#include "app/win/right_dlg.h"
#include "engine/reader.h"

namespace {

constexpr int kButtonPaneWidth = 130;

const char* const kTitle = "Vantry";
const char* const kIconPath = ":/vantry/vantry.png";
const char* const kErrorCaption = "Error";
const char* const kCantInitializeGraphics = "Error: Cant initialize GDI+";
const char* const kCantLoadFile = "Error: Cant load file.";
const char* const kCantConvert = "Error: Cant convert the .bmp file.";

// The status pane shows a blank until the first image loads.
const char* const kBlankStatus = " ";

// A new top-level window takes three quarters of the screen each way when
// nothing says otherwise.
constexpr int kDefaultSizeNumerator = 3;
constexpr int kDefaultSizeDenominator = 4;

// Elapsed wall-clock time in whole milliseconds.
std::int64_t millisecondClock() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The first local file among the dropped URLs; empty when there is none.
QString droppedFile(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls()) return {};
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) return url.toLocalFile();
    }
    return {};
}

QSize defaultWindowSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const QSize available = screen->availableSize();
    return available * kDefaultSizeNumerator / kDefaultSizeDenominator;
}

}  // namespace

CMainFrame::CMainFrame(vantry::DecodeOptions& options, QWidget* parent) : QMainWindow(parent), options_(options) {
    LoadAppResources();
    setWindowTitle(QString::fromLatin1(kTitle));
    setWindowIcon(QIcon(QString::fromLatin1(kIconPath)));
    setAcceptDrops(true);
    const QSize size = defaultWindowSize();
    if (!size.isEmpty()) resize(size);
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::OnCreate() {
    buildMenus();
    buildStatusBar();

    client_ = new QWidget(this);
    setCentralWidget(client_);
    view_ = new CResultView(loadedImage_, results_, client_);
    client_->setFocusProxy(view_);
    client_->installEventFilter(this);

    if (!vantry::GraphicsAvailable()) {
        ShowError(QString::fromLatin1(kCantInitializeGraphics));
        return false;
    }

    pane_ = new CRightDlg(client_);
    connect(pane_, &CRightDlg::decodeImage, this, &CMainFrame::OnDecodeImage);
    connect(pane_, &CRightDlg::options, this, &CMainFrame::OnOptions);
    connect(pane_, &CRightDlg::about, this, &CMainFrame::appAbout);
    layOutClientArea();
    view_->setFocus();
    return true;
}

void CMainFrame::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    connect(file->addAction(QStringLiteral("E&xit")), &QAction::triggered, this, &QWidget::close);
    // Copy Results is the one shortcut; it copies only when there is something to copy.
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    copyAction_ = edit->addAction(QStringLiteral("&Copy Results"));
    copyAction_->setShortcut(QKeySequence::Copy);
    copyAction_->setEnabled(false);
    connect(copyAction_, &QAction::triggered, this, &CMainFrame::OnCopyResults);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    connect(help->addAction(QStringLiteral("&About Vantry...")), &QAction::triggered, this, &CMainFrame::appAbout);
}

void CMainFrame::buildStatusBar() {
    // One pane across the whole width. Menu prompts and idle texts never
    // replace it: the actions carry no status tips.
    statusPane_ = new QLabel(QString::fromLatin1(kBlankStatus), this);
    statusBar()->addWidget(statusPane_, 1);
}

QString CMainFrame::statusText() const { return statusPane_ != nullptr ? statusPane_->text() : QString(); }

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize) layOutClientArea();
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::layOutClientArea() {
    if (client_ == nullptr) return;
    // The central widget already excludes the menu and status bars.
    const int width = client_->width();
    const int height = client_->height();
    view_->setGeometry(0, 0, std::max(width - kButtonPaneWidth, 0), height);
    if (pane_ != nullptr) pane_->setGeometry(width - kButtonPaneWidth, 0, kButtonPaneWidth, height);
}

QString CMainFrame::imageFilter() {
    return QString::fromStdString(vantry::openDialogFilter(vantry::readableImageSuffixes()));
}

QString CMainFrame::ChooseImageFile() {
    // A remembered folder that has since gone is left to the dialog's own default.
    const QString folder = !lastFolder_.isEmpty() && QDir(lastFolder_).exists() ? lastFolder_ : QString();
    return QFileDialog::getOpenFileName(this, QString(), folder, imageFilter());
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    // Decoded once the drop is over: the drag source is not kept waiting on
    // the decode or on an error box.
    QMetaObject::invokeMethod(this, [this, path] { DecodeFile(path); }, Qt::QueuedConnection);
}

void CMainFrame::ShowError(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kErrorCaption), text, QMessageBox::Ok, this);
    box.exec();
}

void CMainFrame::OnDecodeImage() {
    const QString path = ChooseImageFile();
    if (path.isEmpty()) return;
    DecodeFile(path);
}

void CMainFrame::DecodeFile(const QString& path) {
    std::unique_ptr<vantry::Bitmap> bitmap;
    if (vantry::LoadImageFile(path, bitmap) != vantry::BITMAP_OK) {
        // The previous image, results and status line stay.
        ShowError(QString::fromLatin1(kCantLoadFile));
        return;
    }
    results_.clear();
    copyAction_->setEnabled(false);
    imagePath_ = path;
    lastFolder_ = QFileInfo(path).absolutePath();
    statusPane_->setText(path);
    loadedImage_ = std::move(bitmap);
    view_->showNotFound = false;
    // The decode blocks the window, so the new image is shown before it starts.
    view_->repaint();

    vantry::GreyImage grey;
    if (!vantry::ConvertToGrey(*loadedImage_, grey)) {
        ShowError(QString::fromLatin1(kCantConvert));
        return;
    }

    auto reader = std::make_unique<vantry::Reader>();
    const std::int64_t started = millisecondClock();
    reader->setOptions(options_);
    const int status = reader->decode(grey, results_);
    const std::int64_t finished = millisecondClock();
    view_->decodeSeconds = vantry::secondsFromMilliseconds(finished - started);

    // A failed decode shows neither results nor the notice, and no message.
    if (status != vantry::READER_OK) return;
    view_->showNotFound = results_.count() == 0;
    copyAction_->setEnabled(results_.count() != 0);
    view_->repaint();
}

void CMainFrame::OnOptions() {
    COptionsDlg dialog(options_, this);
    dialog.exec();
}

void CMainFrame::OnCopyResults() {
    if (results_.count() == 0) return;
    QGuiApplication::clipboard()->setText(QString::fromStdString(vantry::resultsCopyText(results_)));
}
