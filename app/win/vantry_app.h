// The application object: owns the process's decode options, loads them from
// the profile once the main window is on the screen and writes them back
// when the program ends normally.
#pragma once

#include <memory>

#include <QObject>
#include <QString>

#include "scan/settings.h"
#include "engine/types.h"

class CMainFrame;

namespace vantry {
// The one set of decode options of the process. It holds the record's own
// defaults until start-up loads the profile over them.
extern DecodeOptions appOptions;
}  // namespace vantry

class CVantryApp : public QObject {
    Q_OBJECT
public:
    // store: the profile the options are loaded from and saved to.
    explicit CVantryApp(vantry::SettingsStore& store);
    ~CVantryApp() override;

    // Brings the main window up, shows it, then loads the options. False
    // when the main window could not be made; the program then ends.
    bool InitInstance();
    // Destroys the main window if it still exists, then saves the options
    // and the folder of the last image opened.
    void ExitInstance();

    // Decodes the image named on the command line, as Decode Image would
    // after choosing it. Call after InitInstance, so the profile's options apply.
    void OpenStartupFile(const QString& path);

    void ExchangeSettings(bool load);
    void OnAppAbout();

    CMainFrame* mainFrame() const { return frame_.get(); }

private:
    vantry::SettingsStore& store_;
    std::unique_ptr<CMainFrame> frame_;
};
