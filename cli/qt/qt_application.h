// The Qt application object a run of vantry-scan needs once it uses Qt.
// Image readers need only a core application; drawing text needs a GUI one,
// whose platform plugin and fonts cost more than loading and decoding a small
// image, so it is made only when something will draw text: --annotate, or an
// SVG image.
#pragma once

#include <memory>

class QCoreApplication;

namespace vantry::cli {

class QtApplication {
public:
    // withGui: a GUI application on the offscreen platform, which draws
    // without a display; otherwise a core application.
    QtApplication(const char* programName, bool withGui);
    ~QtApplication();
    QtApplication(const QtApplication&) = delete;
    QtApplication& operator=(const QtApplication&) = delete;

private:
    int argc_;
    char* argv_[4];
    std::unique_ptr<QCoreApplication> application_;
};

}  // namespace vantry::cli
