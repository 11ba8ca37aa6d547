// Vantry's desktop application.
#include <QApplication>

#include "app/win/platform/qt_settings_store.h"
#include "app/win/vantry_app.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(vantry::kProfileOrganisation));
    QApplication::setApplicationName(QString::fromLatin1(vantry::kProfileApplication));

    vantry::QtSettingsStore profile;
    CVantryApp app(profile);
    if (!app.InitInstance()) return 1;
    const int exitCode = QApplication::exec();
    app.ExitInstance();
    return exitCode;
}
