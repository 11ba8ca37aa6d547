// The command line's FILE arguments as the list of things to scan: files as
// given, standard input, and every image file inside a folder.
#pragma once

#include <string>
#include <vector>

namespace vantry::scan {

// One entry of the scan. When error is set the entry is reported as a file
// that could not be read, with that reason, and nothing is decoded.
struct ScanInput {
    std::string name;  // a path as reported, or "-" for standard input
    std::string error;
    bool operator==(const ScanInput&) const = default;
};

// Arguments that are folders are replaced by the image files found in them
// and their subfolders, recognised by their suffix (case ignored) among
// imageSuffixes, each folder's entries in byte order of their names, files
// and subfolders alike. Symbolic links are followed, but a folder already
// being walked is not entered again: a link back into it is reported as a
// loop. A subfolder that cannot be listed is reported, and a folder that
// yields nothing at all is reported as holding no image files. Every other
// argument is kept as it is.
std::vector<ScanInput> expandInputs(const std::vector<std::string>& arguments,
                                    const std::vector<std::string>& imageSuffixes);

// Whether any argument but "-" is a folder (or a link to one), whose
// expansion needs the image suffixes.
bool namesAFolder(const std::vector<std::string>& arguments);

}  // namespace vantry::scan
