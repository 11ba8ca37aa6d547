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

}  // namespace
}  // namespace vantry
