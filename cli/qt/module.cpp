// vantry-scan-qt: the table of Qt functions vantry-scan loads when it first
// needs Qt (see cli/qt_module.h).
#include <cstdio>

#include <QString>
#include <QtGlobal>

#include "app/win/platform/image_formats.h"
#include "app/win/platform/qt_settings_store.h"
#include "cli/qt/annotate.h"
#include "cli/qt/grey_loading.h"
#include "cli/qt/qt_application.h"
#include "cli/qt_module.h"
#include "scan/starting_options.h"

namespace vantry::cli {
namespace {

// Image readers report damaged files through Qt's warnings as well; each file's
// own error line says it better, so only critical messages get through.
void keepOnlyCritical(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "vantry-scan: %s\n", message.toLocal8Bit().constData());
    }
}

// The one application object, made and deleted by the command's calls. One
// made on a scan's worker thread cannot be deleted once that thread has
// ended (Qt deletes the thread's event dispatcher with it), so what is not
// deleted is left to the end of the process, not to static destruction.
QtApplication*& application() {
    static QtApplication* theApplication = nullptr;
    return theApplication;
}

void startApplication(const char* programName, bool withGui) {
    if (application() == nullptr) application() = new QtApplication(programName, withGui);
}

void stopApplication() {
    delete application();
    application() = nullptr;
}

DecodeOptions profileOptions() {
    QtSettingsStore profile;
    return scan::profileOptions(profile);
}

constexpr QtModule kModule = {
    kQtModuleVersion,
    readableImageSuffixes,
    profileOptions,
    startApplication,
    stopApplication,
    loadGreyFile,
    loadGreyData,
    writeAnnotatedImage,
};

}  // namespace
}  // namespace vantry::cli

extern "C" __attribute__((visibility("default"))) const vantry::cli::QtModule* vantry_scan_qt_module() {
    // Before anything of Qt runs, so that its chatter is filtered from the start.
    qInstallMessageHandler(vantry::cli::keepOnlyCritical);
    return &vantry::cli::kModule;
}
