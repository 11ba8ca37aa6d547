#include "scan/scan_inputs.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <utility>

#include "scan/standard_input.h"

namespace vantry::scan {
namespace {

bool isFolder(const std::string& argument, struct stat& info) {
    return argument != kStandardInputName && stat(argument.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A folder as the file system knows it, whatever path led there.
struct FolderId {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FolderId&) const = default;
};

FolderId folderId(const struct stat& info) { return {info.st_dev, info.st_ino}; }

std::string lowerCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The entry names of a folder, "." and ".." left out, in byte order; nothing
// when the folder cannot be listed, with errno telling why.
std::optional<std::vector<std::string>> sortedNames(const std::string& folder) {
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) return std::nullopt;
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(directory);
        if (entry == nullptr) break;
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    const int readError = errno;
    closedir(directory);
    if (readError != 0) {
        errno = readError;
        return std::nullopt;
    }
    std::sort(names.begin(), names.end());
    return names;
}

class FolderWalk {
public:
    FolderWalk(const std::vector<std::string>& imageSuffixes, std::vector<ScanInput>& out)
        : suffixes_(imageSuffixes), out_(out) {}

    void walk(const std::string& folder, FolderId id) {
        entered_.insert(id);
        chain_.emplace_back(id, folder);
        const std::optional<std::vector<std::string>> names = sortedNames(folder);
        if (!names) {
            report(folder, std::string("cannot open the folder: ") + std::strerror(errno));
        } else {
            for (const std::string& name : *names) visit(joinPath(folder, name), name);
        }
        chain_.pop_back();
    }

private:
    void visit(const std::string& path, const std::string& name) {
        struct stat info {};
        // stat follows symbolic links: a link counts as what it leads to.
        if (stat(path.c_str(), &info) != 0) {
            // A dangling link or an entry that cannot be examined: when its
            // name says image, the scan reports why it cannot be read.
            if (isImageName(name)) report(path, {});
            return;
        }
        if (S_ISDIR(info.st_mode)) {
            enter(path, folderId(info));
        } else if (isImageName(name)) {
            // Pipes and devices could block the scan or never end.
            report(path, S_ISREG(info.st_mode) ? std::string() : std::string("not a regular file"));
        }
    }

    void enter(const std::string& path, FolderId id) {
        const auto ancestor = std::find_if(chain_.begin(), chain_.end(),
                                           [&](const auto& link) { return link.first == id; });
        if (ancestor != chain_.end()) {
            report(path, "a symbolic link loop: leads back to " + ancestor->second + ", not followed");
        } else if (entered_.count(id) == 0) {
            walk(path, id);
        }
        // Otherwise a second way into a folder already scanned: its files are listed once.
    }

    bool isImageName(const std::string& name) const {
        const std::size_t dot = name.rfind('.');
        if (dot == std::string::npos || dot == 0) return false;
        const std::string suffix = lowerCase(name.substr(dot + 1));
        return std::find(suffixes_.begin(), suffixes_.end(), suffix) != suffixes_.end();
    }

    void report(const std::string& path, std::string error) { out_.push_back({path, std::move(error)}); }

    const std::vector<std::string>& suffixes_;
    std::vector<ScanInput>& out_;
    std::set<FolderId> entered_;                          // every folder walked from this argument
    std::vector<std::pair<FolderId, std::string>> chain_;  // the folders from the argument down to here
};

}  // namespace

std::vector<ScanInput> expandInputs(const std::vector<std::string>& arguments,
                                    const std::vector<std::string>& imageSuffixes) {
    std::vector<ScanInput> inputs;
    for (const std::string& argument : arguments) {
        struct stat info {};
        if (!isFolder(argument, info)) {
            inputs.push_back({argument, {}});
            continue;
        }
        const std::size_t before = inputs.size();
        FolderWalk(imageSuffixes, inputs).walk(argument, folderId(info));
        if (inputs.size() == before) inputs.push_back({argument, "no image files in " + argument});
    }
    return inputs;
}

bool namesAFolder(const std::vector<std::string>& arguments) {
    return std::any_of(arguments.begin(), arguments.end(), [](const std::string& argument) {
        struct stat info {};
        return isFolder(argument, info);
    });
}

}  // namespace vantry::scan
