// What vantry-scan asks of Qt, as a table of functions in a module of its
// own (vantry-scan-qt), which the command loads only when it first needs one
// of them. Linking Qt Gui into the command itself would make every start
// load some fifty libraries, which takes longer than reading a small image.
// The module is built with the command, from the same sources and compiler,
// so the functions take and return the project's own C++ types.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/types.h"
#include "scan/file_report.h"

namespace vantry::cli {

// Raised whenever the table changes, so that a module from another build is
// refused rather than called wrongly.
constexpr std::uint32_t kQtModuleVersion = 1;

struct QtModule {
    std::uint32_t version;

    // Lower-case suffixes without the dot, sorted, of the formats Qt's image
    // readers (plugins included) handle here.
    std::vector<std::string> (*imageSuffixes)();

    // The options saved in the desktop application's profile, read through QSettings.
    DecodeOptions (*profileOptions)();

    // Makes the Qt application object images are loaded and drawn under: a
    // GUI application (on the offscreen platform) when withGui is set, which
    // drawing text needs; otherwise a core application. Call once, before
    // any image is loaded.
    void (*startApplication)(const char* programName, bool withGui);
    // Deletes it again, on the thread that made it.
    void (*stopApplication)();

    // Loads the image file at path, or an image file's bytes, into grey.
    // Returns an empty string, or the reason the image could not be read,
    // in the scan layer's words. Safe to call from several threads at once.
    std::string (*loadGreyFile)(const std::string& path, GreyImage& grey);
    std::string (*loadGreyData)(const std::string& bytes, GreyImage& grey);

    // --annotate: see cli/qt/annotate.h. Needs the GUI application.
    std::string (*writeAnnotatedImage)(const scan::FileReport& report, const std::string& out,
                                       const std::string* imageBytes);
};

// The name of the module's one exported function, which returns its table.
constexpr char kQtModuleEntryName[] = "vantry_scan_qt_module";
using QtModuleEntry = const QtModule* (*)();

}  // namespace vantry::cli
