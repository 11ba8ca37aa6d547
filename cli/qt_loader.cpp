#include "cli/qt_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <vector>

namespace vantry::cli {
namespace {

// The module's file name, and where an installed command finds it relative
// to its own folder (set by the build from the install layout). In the build
// tree the module sits beside the command.
constexpr char kModuleFileName[] = VANTRY_QT_MODULE_NAME;
constexpr char kInstalledModuleFolder[] = VANTRY_QT_MODULE_FROM_BINDIR;

// The folder of the running executable: the module is looked for from
// there, never from the working folder or the environment.
std::string executableFolder() {
    std::vector<char> path(4096);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) return {};
        if (static_cast<std::size_t>(length) < path.size()) {
            const std::string executable(path.data(), static_cast<std::size_t>(length));
            return executable.substr(0, executable.rfind('/'));
        }
        path.resize(path.size() * 2);
    }
}

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

}  // namespace

QtLoader::~QtLoader() {
    if (module_ != nullptr && startedOn_ == std::this_thread::get_id()) module_->stopApplication();
}

void QtLoader::load() {
    const std::string folder = executableFolder();
    const std::array<std::string, 2> candidates = {folder + "/" + kModuleFileName,
                                                   folder + "/" + kInstalledModuleFolder + "/" + kModuleFileName};
    for (const std::string& path : candidates) {
        if (!exists(path)) continue;
        // Qt stays loaded to the end of the process: its libraries are never
        // unloaded while its objects may live.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handle == nullptr) {
            const char* reason = dlerror();
            problem_ = "cannot load Qt's image readers: " + std::string(reason != nullptr ? reason : path);
            return;
        }
        const auto entry = reinterpret_cast<QtModuleEntry>(dlsym(handle, kQtModuleEntryName));
        const QtModule* module = entry != nullptr ? entry() : nullptr;
        if (module == nullptr || module->version != kQtModuleVersion) {
            problem_ = "cannot load Qt's image readers: " + path + " belongs to another build of vantry-scan";
            return;
        }
        module_ = module;
        return;
    }
    problem_ = "cannot load Qt's image readers: " + std::string(kModuleFileName) + " is neither in " + folder +
               " nor in " + candidates[1].substr(0, candidates[1].rfind('/'));
}

const QtModule* QtLoader::module() {
    std::call_once(loaded_, [this] { load(); });
    return module_;
}

const QtModule* QtLoader::started() {
    const QtModule* loaded = module();
    if (loaded == nullptr) return nullptr;
    std::call_once(started_, [&] {
        loaded->startApplication(programName_, withGui_);
        startedOn_ = std::this_thread::get_id();
    });
    return loaded;
}

}  // namespace vantry::cli
