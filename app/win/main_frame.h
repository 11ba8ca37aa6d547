// The program's one top-level window: the result view, the button pane in a
// 130-pixel column at the right, the status bar, and the Decode Image command.
#pragma once

#include <memory>

#include <QMainWindow>
#include <QString>

#include "app/win/platform/bitmap.h"
#include "engine/types.h"

class CResultView;
class CRightDlg;
class QAction;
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
    // Loads, converts, decodes, times and draws the image at path.
    void DecodeFile(const QString& path);
    // The Options command: the options dialog over the decode options.
    void OnOptions();
    // Edit > Copy Results: SYMBOLOGY: TEXT per barcode of the last decode.
    void OnCopyResults();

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
    const QString& imagePath() const { return imagePath_; }
    const vantry::Bitmap* loadedImage() const { return loadedImage_.get(); }
    vantry::ResultList& results() { return results_; }

signals:
    // The About command, for the application object.
    void appAbout();

protected:
    // The open dialog and the error box; tests replace them.
    virtual QString ChooseImageFile();
    virtual void ShowError(const QString& text);

    // A local file dropped on the window is decoded as if chosen in the open dialog.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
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
    QString imagePath_;
    QString lastFolder_;
    std::unique_ptr<vantry::Bitmap> loadedImage_;
    vantry::ResultList results_;
};
