/*
 * Walks the corpus folder by folder, turns PNG files into grey images and collects the golden
 * lines goldenLinesOf makes of them under option sets chosen by folder name. An image that fails
 * to load or convert leaves one line and the walk goes on. Both levels use the same sorted
 * listing, because line order is part of the result.
 */
#include "tests/platform_support/corpus_golden.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/win/platform/bitmap.h"
#include "tests/support/golden.h"

namespace vantry::test {

namespace {

namespace fs = std::filesystem;

// The folder whose Code 39 symbols are Full ASCII.
constexpr const char* kFullAsciiFolder = "code39-2";

// directory_iterator promises no order, so the sort is what makes the output repeatable. The
// extension test is case-sensitive: a.PNG is passed over.
std::vector<fs::path> sortedEntries(const fs::path& folder, bool directories) {
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (directories ? entry.is_directory() : (entry.is_regular_file() && entry.path().extension() == ".png")) {
            entries.push_back(entry.path());
        }
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace

std::string defaultCorpusPath() {
    // A variable that is set but empty counts as unset.
    if (const char* path = std::getenv("VANTRY_CORPUS"); path != nullptr && *path != '\0') return path;
    return std::string(VANTRY_SOURCE_DIR) + "/../shared/corpus";
}

std::vector<std::string> corpusGoldenLines(const std::string& corpusPath) {
    std::vector<std::string> lines;
    for (const fs::path& folder : sortedEntries(corpusPath, true)) {
        const std::string folderName = folder.filename().string();
        // Depends on the folder alone, so it is worked out once and reused for its files.
        const std::vector<GoldenOptionSet> sets =
            corpusOptionSets(corpusFolderMask(folderName), folderName == kFullAsciiFolder);
        for (const fs::path& file : sortedEntries(folder, false)) {
            const std::string name = folderName + "/" + file.filename().string();
            std::unique_ptr<Bitmap> bitmap;
            GreyImage grey;
            if (LoadImageFile(QString::fromStdString(file.string()), bitmap) != BITMAP_OK ||
                !ConvertToGrey(*bitmap, grey)) {
                lines.push_back(name + " does not load");
                continue;
            }
            for (std::string& line : goldenLinesOf(name, grey, sets)) lines.push_back(std::move(line));
        }
    }
    return lines;
}

}  // namespace vantry::test
