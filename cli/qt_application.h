// The Qt application object a run of vantry-scan needs. Image readers need
// only a core application; drawing text needs a GUI one, whose platform
// plugin and fonts cost more than loading and decoding a small image, so it
// is made only when something will draw text: --annotate, or an SVG image.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scan/scan_inputs.h"

class QCoreApplication;

namespace vantry::cli {

// Whether any input may be an SVG image, whose reader lays out text: by its
// suffix, or for standard input and files named otherwise by their first
// bytes. Files that cannot be opened count as no SVG; the scan reports them.
bool mayHoldSvg(const std::vector<scan::ScanInput>& inputs, const std::string* standardInputBytes);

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
