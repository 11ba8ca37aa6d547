// Vantry's desktop application.
#include <cstdio>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QThreadPool>

#include "app/core/startup_arguments.h"
#include "app/win/platform/qt_settings_store.h"
#include "app/win/vantry_app.h"

namespace {

constexpr int kExitUsage = 2;

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(vantry::kProfileOrganisation));
    QApplication::setApplicationName(QString::fromLatin1(vantry::kProfileApplication));

    // QApplication has taken its own options (-platform and the like) out of argv.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const vantry::StartupArguments startup = vantry::parseStartupArguments(args);
    if (!startup.error.empty()) {
        std::fprintf(stderr, "vantry: %s\n%s", startup.error.c_str(), vantry::startupUsage().c_str());
        return kExitUsage;
    }
    if (startup.showHelp) {
        std::fputs(vantry::startupUsage().c_str(), stdout);
        return 0;
    }

    vantry::QtSettingsStore profile;
    CVantryApp app(profile);
    if (!app.InitInstance()) return 1;
    if (!startup.file.empty()) app.OpenStartupFile(QFile::decodeName(startup.file.c_str()));
    const int exitCode = QApplication::exec();
    app.ExitInstance();
    // A decode still running when the window closed ends here, unseen, before
    // the process does: the window is already gone and the profile saved.
    QThreadPool::globalInstance()->waitForDone();
    return exitCode;
}
