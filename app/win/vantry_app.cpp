#include "app/win/vantry_app.h"

#include <QFileInfo>

#include "app/core/last_folder.h"
#include "app/win/about_html_dlg.h"
#include "app/win/app_resources.h"
#include "app/win/main_frame.h"

namespace vantry {
DecodeOptions appOptions;
}  // namespace vantry

CVantryApp::CVantryApp(vantry::SettingsStore& store) : store_(store) { LoadAppResources(); }

CVantryApp::~CVantryApp() = default;

bool CVantryApp::InitInstance() {
    auto frame = std::make_unique<CMainFrame>(vantry::appOptions);
    if (!frame->OnCreate()) return false;
    frame_ = std::move(frame);
    connect(frame_.get(), &CMainFrame::appAbout, this, &CVantryApp::OnAppAbout);
    frame_->show();
    frame_->repaint();
    // Loaded only now, but before the first command can be handled, so every
    // decode uses the profile's values.
    ExchangeSettings(true);
    frame_->setLastFolder(QString::fromStdString(store_.readText(vantry::kLastFolderSection, vantry::kLastFolderKey)));
    return true;
}

void CVantryApp::OpenStartupFile(const QString& path) {
    // The status line shows the full path, as it does for a file chosen in the dialog.
    if (frame_ != nullptr) frame_->DecodeFile(QFileInfo(path).absoluteFilePath());
}

void CVantryApp::ExitInstance() {
    const QString lastFolder = frame_ != nullptr ? frame_->lastFolder() : QString();
    // The window goes first, with the image and the results it holds.
    frame_.reset();
    ExchangeSettings(false);
    if (!lastFolder.isEmpty()) {
        store_.writeText(vantry::kLastFolderSection, vantry::kLastFolderKey, lastFolder.toStdString());
    }
}

void CVantryApp::ExchangeSettings(bool load) { vantry::exchangeSettings(vantry::appOptions, store_, load); }

void CVantryApp::OnAppAbout() {
    CAboutHtmlDlg dialog(frame_.get());
    dialog.exec();
}
