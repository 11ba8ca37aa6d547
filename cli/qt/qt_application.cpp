#include "cli/qt/qt_application.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace vantry::cli {
namespace {

char kPlatformOption[] = "-platform";
char kOffscreenPlatform[] = "offscreen";

}  // namespace

QtApplication::QtApplication(const char* programName, bool withGui)
    : argc_(1), argv_{const_cast<char*>(programName), nullptr, nullptr, nullptr} {
    if (withGui) {
        argv_[argc_++] = kPlatformOption;
        argv_[argc_++] = kOffscreenPlatform;
        application_ = std::make_unique<QGuiApplication>(argc_, argv_);
    } else {
        application_ = std::make_unique<QCoreApplication>(argc_, argv_);
    }
}

QtApplication::~QtApplication() = default;

}  // namespace vantry::cli
