#include "app/core/open_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantry {
namespace {

constexpr const char* kClassic = "*.jpg *.jpeg *.gif *.bmp *.tiff *tif *.png *.emf *.wmf";

TEST(OpenDialogFilter, AddsWhatTheLoaderReadsAfterTheClassicPatterns) {
    struct Case {
        const char* name;
        std::vector<std::string> readable;
        std::string extra;  // what follows the classic patterns inside the parentheses
    };
    const Case cases[] = {
        {"nothing readable", {}, ""},
        {"classic formats only add nothing, tif included", {"png", "jpg", "jpeg", "tif", "tiff", "gif", "bmp"}, ""},
        {"WebP and others, sorted", {"webp", "png", "svg", "ico", "bmp"}, " *.ico *.svg *.webp"},
        {"upper case and repeats folded", {"WEBP", "webp", "Tga"}, " *.tga *.webp"},
        {"names that could break the list are left out", {"we bp", "a)b", "", "x;;y", "pbm"}, " *.pbm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openDialogFilter(c.readable),
                  std::string("Image files (") + kClassic + c.extra + ");;All Files (*)");
    }
}

// Next and Previous Image take the files the image entry lists, and only those.
TEST(OpenDialogFilter, ListsANameWhenItEndsInOneOfThePatterns) {
    const std::vector<std::string> readable = {"webp", "png"};
    const struct {
        const char* name;
        bool listed;
    } cases[] = {
        {"photo.jpg", true},     {"PHOTO.JPG", true},  {"scan.TiFf", true},  {"picture.tif", true},
        {"phototif", true},      {"label.webp", true}, {"a.b.png", true},    {"notes.txt", false},
        {"png", false},          {"photo.jpg.txt", false}, {"photo.webp~", false}, {"archive.tar.gz", false},
        {"readme", false},       {"x.svg", false},
    };
    for (const auto& c : cases) EXPECT_EQ(imageEntryLists(c.name, readable), c.listed) << c.name;
    // A suffix the loader does not read here is not an image.
    EXPECT_FALSE(imageEntryLists("label.webp", {}));
}

}  // namespace
}  // namespace vantry
