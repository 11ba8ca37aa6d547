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

    CResultView* resultView() const { return view_; }
    CRightDlg* buttonPane() const { return pane_; }
    QString statusText() const;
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
    QString imagePath_;
    std::unique_ptr<vantry::Bitmap> loadedImage_;
    vantry::ResultList results_;
};
