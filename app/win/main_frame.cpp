#include "app/win/main_frame.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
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

#include "app/core/folder_steps.h"
#include "app/core/open_filter.h"
#include "app/core/result_copy.h"
#include "app/win/app_resources.h"
#include "app/win/background_decode.h"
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
// While a decode runs the status pane names the file being read.
const char16_t* const kReadingStatus = u"Reading %1\u2026";

// A new top-level window takes three quarters of the screen each way when
// nothing says otherwise.
constexpr int kDefaultSizeNumerator = 3;
constexpr int kDefaultSizeDenominator = 4;

// Asking Qt which formats it reads loads every image plugin: done once.
const std::vector<std::string>& readableSuffixes() {
    static const std::vector<std::string> suffixes = vantry::readableImageSuffixes();
    return suffixes;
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

CMainFrame::~CMainFrame() { abandonDecode(); }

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
    // Next and Previous Image walk the folder of the image on the screen; there is none at first.
    nextAction_ = file->addAction(QStringLiteral("&Next Image"));
    nextAction_->setShortcut(QKeySequence(Qt::Key_PageDown));
    nextAction_->setEnabled(false);
    connect(nextAction_, &QAction::triggered, this, &CMainFrame::OnNextImage);
    previousAction_ = file->addAction(QStringLiteral("&Previous Image"));
    previousAction_->setShortcut(QKeySequence(Qt::Key_PageUp));
    previousAction_->setEnabled(false);
    connect(previousAction_, &QAction::triggered, this, &CMainFrame::OnPreviousImage);
    file->addSeparator();
    connect(file->addAction(QStringLiteral("E&xit")), &QAction::triggered, this, &QWidget::close);
    // Copy Results copies only when there is something to copy.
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
        // The previous image, results and status line stay, and so does a
        // decode still running for that image.
        ShowError(QString::fromLatin1(kCantLoadFile));
        return;
    }
    imagePath_ = path;
    stepFrom_ = path;
    lastFolder_ = QFileInfo(path).absolutePath();
    loadedImage_ = std::move(bitmap);
    nextAction_->setEnabled(true);
    previousAction_->setEnabled(true);
    startDecode();
}

void CMainFrame::startDecode() {
    abandonDecode();
    results_.clear();
    copyAction_->setEnabled(false);
    view_->showNotFound = false;
    // The image shows without overlay while it is read.
    view_->update();
    if (!loadedImage_) return;
    // The decode reads its own copy of the options: changing them later
    // starts another decode rather than altering this one.
    decode_ = CBackgroundDecode::Start(loadedImage_->image(), options_);
    view_->readWith = options_;
    CBackgroundDecode* decode = decode_;
    connect(decode, &CBackgroundDecode::finished, this, [this, decode] { finishDecode(decode); });
    showBusy(true);
}

void CMainFrame::abandonDecode() {
    if (decode_.isNull()) return;
    decode_->Abandon();
    decode_.clear();
    showBusy(false);
}

void CMainFrame::showBusy(bool busy) {
    if (busy) {
        statusPane_->setText(QString::fromUtf16(kReadingStatus).arg(QFileInfo(imagePath_).fileName()));
        setCursor(Qt::BusyCursor);
        view_->setCursor(Qt::BusyCursor);
    } else {
        statusPane_->setText(imagePath_.isEmpty() ? QString::fromLatin1(kBlankStatus) : imagePath_);
        unsetCursor();
        view_->setCursor(Qt::ArrowCursor);
    }
}

void CMainFrame::finishDecode(CBackgroundDecode* decode) {
    // Only the decode of the image on the screen is ever shown.
    if (decode != decode_) return;
    decode_.clear();
    showBusy(false);
    const CBackgroundDecode::Outcome& outcome = decode->outcome();
    if (!outcome.converted) {
        // The image stays on the screen with no overlay.
        ShowError(QString::fromLatin1(kCantConvert));
        emit decodeFinished();
        return;
    }
    view_->decodeSeconds = outcome.seconds;
    // A failed decode shows neither results nor the notice, and no message.
    if (outcome.status == vantry::READER_OK) {
        for (std::uint32_t i = 0; i < outcome.results.count(); ++i) results_.append(outcome.results[i]);
        view_->showNotFound = results_.count() == 0;
        copyAction_->setEnabled(results_.count() != 0);
    }
    view_->update();
    emit decodeFinished();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    abandonDecode();
    QMainWindow::closeEvent(event);
}

void CMainFrame::OnOptions() {
    COptionsDlg dialog(options_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // What is on the screen is read again with the options just confirmed.
    if (loadedImage_) startDecode();
}

void CMainFrame::OnCopyResults() {
    if (results_.count() == 0) return;
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(vantry::resultsCopyText(results_, view_->readWith)));
}

void CMainFrame::OnNextImage() { stepImage(1); }

void CMainFrame::OnPreviousImage() { stepImage(-1); }

void CMainFrame::stepImage(int direction) {
    if (stepFrom_.isEmpty()) return;
    const QFileInfo from(stepFrom_);
    const QDir folder = from.absoluteDir();
    std::vector<std::string> names;
    for (const QString& name : folder.entryList(QDir::Files)) names.push_back(name.toStdString());
    const std::optional<std::string> next =
        vantry::steppedImage(names, from.fileName().toStdString(), direction, readableSuffixes());
    if (!next) return;
    const QString path = folder.absoluteFilePath(QString::fromStdString(*next));
    stepFrom_ = path;
    DecodeFile(path);
}
