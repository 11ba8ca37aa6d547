// Finds and loads vantry-scan's Qt module the first time something needs it,
// from whichever thread asks first, and makes the Qt application object.
#pragma once

#include <mutex>
#include <string>
#include <thread>

#include "cli/qt_module.h"

namespace vantry::cli {

class QtLoader {
public:
    // programName is what the Qt application object is made with.
    explicit QtLoader(const char* programName) : programName_(programName) {}
    // Deletes the application object when this thread made it; one made on
    // a scan's worker thread is left to the end of the process.
    ~QtLoader();
    QtLoader(const QtLoader&) = delete;
    QtLoader& operator=(const QtLoader&) = delete;

    // The module's functions, loading it on the first call; nullptr when it
    // cannot be loaded, and problem() says why. Safe to call from several
    // threads at once.
    const QtModule* module();
    // Whether the application object is to be a GUI one (see
    // QtModule::startApplication); set before the first started().
    void setGui(bool withGui) { withGui_ = withGui; }
    // The module with the application object made: for loading and drawing images.
    const QtModule* started();
    // Why the module could not be loaded, as the end of a sentence.
    const std::string& problem() const { return problem_; }

private:
    void load();

    const char* programName_;
    bool withGui_ = false;
    std::once_flag loaded_;
    std::once_flag started_;
    const QtModule* module_ = nullptr;
    std::string problem_;
    std::thread::id startedOn_;
};

}  // namespace vantry::cli
