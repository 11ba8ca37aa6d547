// The program's one top-level window: the result view, the button pane in a
// 130-pixel column at the right, the status bar, and the Decode Image command.
#pragma once

#include <memory>

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include "app/win/platform/bitmap.h"
#include "engine/types.h"

class CBackgroundDecode;
class CResultView;
class CRightDlg;
class QAction;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QLabel;

namespace vantry {
struct DecodeOptions;
}

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // options: the record every decode copies into its reader and the Options
    // dialog edits.
    explicit CMainFrame(vantry::DecodeOptions& options, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Builds the window's children. On failure the user has been told why
    // and the frame must not be shown.
    bool OnCreate();

    // The Decode Image command: a file chosen in the open dialog, then DecodeFile.
    void OnDecodeImage();
    // Loads the image at path and shows it, then decodes it off the window's
    // thread; the outcome is drawn when the decode is over. A decode still
    // running for an earlier image is abandoned: its outcome is never shown.
    void DecodeFile(const QString& path);
    // The Options command: the options dialog over the decode options. OK
    // reads the image on the screen again with the new options.
    void OnOptions();
    // Edit > Copy Results: SYMBOLOGY: TEXT per barcode of the last decode.
    void OnCopyResults();
    // File > Next Image and Previous Image (Page Down, Page Up): the image
    // file after or before the current one in its folder, as DecodeFile
    // would open it. Nothing happens at either end of the folder.
    void OnNextImage();
    void OnPreviousImage();

    // A decode whose outcome will be shown is running.
    bool decoding() const { return !decode_.isNull(); }

    // The folder the open dialog starts in: that of the last image loaded,
    // or what the profile remembered before any was.
    const QString& lastFolder() const { return lastFolder_; }
    void setLastFolder(const QString& folder) { lastFolder_ = folder; }
    // The open dialog's filter, with every format the loader reads here.
    static QString imageFilter();

    CResultView* resultView() const { return view_; }
    CRightDlg* buttonPane() const { return pane_; }
    QString statusText() const;
    QAction* copyResultsAction() const { return copyAction_; }
    QAction* nextImageAction() const { return nextAction_; }
    QAction* previousImageAction() const { return previousAction_; }
    const QString& imagePath() const { return imagePath_; }
    const vantry::Bitmap* loadedImage() const { return loadedImage_.get(); }
    vantry::ResultList& results() { return results_; }

signals:
    // The About command, for the application object.
    void appAbout();
    // A decode's outcome has been shown (or its conversion failure reported).
    void decodeFinished();

protected:
    // The open dialog and the error box; tests replace them.
    virtual QString ChooseImageFile();
    virtual void ShowError(const QString& text);

    // A local file dropped on the window is decoded as if chosen in the open dialog.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The window closes at once, also during a decode, whose outcome is dropped.
    void closeEvent(QCloseEvent* event) override;

private:
    // Decodes the image on the screen with the current options.
    void startDecode();
    void finishDecode(CBackgroundDecode* decode);
    // Forgets the running decode, if any; it may finish, unseen, in the background.
    void abandonDecode();
    void showBusy(bool busy);
    void stepImage(int direction);
    void buildMenus();
    void buildStatusBar();
    void layOutClientArea();
    bool eventFilter(QObject* watched, QEvent* event) override;

    vantry::DecodeOptions& options_;
    QWidget* client_ = nullptr;
    CResultView* view_ = nullptr;
    CRightDlg* pane_ = nullptr;
    QLabel* statusPane_ = nullptr;
    QAction* copyAction_ = nullptr;
    QAction* nextAction_ = nullptr;
    QAction* previousAction_ = nullptr;
    QPointer<CBackgroundDecode> decode_;
    QString imagePath_;
    // Where Next and Previous Image step from: the image loaded last, or the
    // file a step last went to, so that a file that does not load is stepped
    // over rather than met again.
    QString stepFrom_;
    QString lastFolder_;
    std::unique_ptr<vantry::Bitmap> loadedImage_;
    vantry::ResultList results_;
};
