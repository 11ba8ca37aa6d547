#include "bench/corpus.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <QString>

#include "app/win/platform/bitmap.h"
#include "tests/support/symbols.h"

namespace vantry::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFalsePositivePrefix = "falsepositives";

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<CorpusImage> imagesOf(const fs::path& folder, bool falsePositives) {
    std::vector<CorpusImage> images;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || path.extension() != ".png") continue;
        fs::path textPath = path;
        textPath.replace_extension(".txt");
        const bool hasText = fs::exists(textPath);
        if (!falsePositives && !hasText) continue;
        images.push_back(CorpusImage{path.string(), path.stem().string(), hasText ? readWhole(textPath) : ""});
    }
    std::sort(images.begin(), images.end(),
              [](const CorpusImage& a, const CorpusImage& b) { return a.stem < b.stem; });
    return images;
}

test::Picture pictureOf(const GreyImage& image) {
    test::Picture picture(image.width, image.height);
    std::copy(image.pixels, image.pixels + picture.pixels.size(), picture.pixels.begin());
    return picture;
}

}  // namespace

std::vector<CorpusFolder> listCorpus(const std::string& root) {
    std::vector<CorpusFolder> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
        if (!entry.is_directory()) continue;
        CorpusFolder folder;
        folder.name = entry.path().filename().string();
        folder.sym = folderSymbology(folder.name);
        folder.falsePositives = folder.name.starts_with(kFalsePositivePrefix);
        if (folder.sym == Sym::Other && !folder.falsePositives) continue;
        folder.images = imagesOf(entry.path(), folder.falsePositives);
        if (!folder.images.empty()) folders.push_back(std::move(folder));
    }
    std::sort(folders.begin(), folders.end(),
              [](const CorpusFolder& a, const CorpusFolder& b) { return a.name < b.name; });
    return folders;
}

bool loadGrey(const std::string& path, GreyImage& grey, std::string& reason) {
    std::unique_ptr<Bitmap> bitmap;
    if (LoadImageFile(QString::fromStdString(path), bitmap, &reason) != BITMAP_OK) return false;
    if (!ConvertToGrey(*bitmap, grey)) {
        reason = "grey conversion failed";
        return false;
    }
    return true;
}

void rotatedCopy(const GreyImage& image, double degrees, GreyImage& out) {
    test::rotate(pictureOf(image), degrees).toGrey(out);
}

}  // namespace vantry::bench
