#include "app/core/folder_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vantry {
namespace {

const std::vector<std::string> kReadable = {"png", "jpg", "webp"};

TEST(FolderOrder, NamesSortAsAFileManagerShowsThem) {
    // Each name comes before the next; case is ignored and digit runs compare by value.
    const std::vector<std::string> ordered = {
        "1.png", "01b.png", "2.png", "9.png", "10.png", "a.png", "B.png", "img2.png", "IMG10.png", "img10b.png",
        "scan 2 of 3.png", "scan 10 of 3.png", "z.png",
    };
    for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
        EXPECT_TRUE(comesBefore(ordered[i], ordered[i + 1])) << ordered[i] << " < " << ordered[i + 1];
        EXPECT_FALSE(comesBefore(ordered[i + 1], ordered[i])) << ordered[i + 1] << " < " << ordered[i];
    }
    // Names equal but for case or leading zeros still have a fixed order, and no name precedes itself.
    EXPECT_NE(comesBefore("a.png", "A.png"), comesBefore("A.png", "a.png"));
    EXPECT_NE(comesBefore("7.png", "007.png"), comesBefore("007.png", "7.png"));
    EXPECT_FALSE(comesBefore("a.png", "a.png"));
    // Numbers longer than any integer type still compare by value.
    EXPECT_TRUE(comesBefore("99999999999999999999999.png", "100000000000000000000000.png"));
}

TEST(FolderSteps, NextAndPreviousSkipWhatIsNotAnImageAndStopAtTheEnds) {
    // In the order a folder listing might give them: not sorted.
    const std::vector<std::string> names = {"notes.txt", "10.png", "2.JPG", "1.png", "archive.zip", "3.webp",
                                            "thumbs.db", "9.txt"};
    const struct {
        const char* current;
        int direction;
        const char* expected;  // nullptr: nothing there
    } cases[] = {
        {"1.png", 1, "2.JPG"},   {"2.JPG", 1, "3.webp"},  {"3.webp", 1, "10.png"}, {"10.png", 1, nullptr},
        {"10.png", -1, "3.webp"}, {"3.webp", -1, "2.JPG"}, {"2.JPG", -1, "1.png"},  {"1.png", -1, nullptr},
        // From a file that is not an image, or no longer there: where it would sort.
        {"9.txt", 1, "10.png"},  {"9.txt", -1, "3.webp"}, {"5.png", 1, "10.png"},  {"0.png", -1, nullptr},
        {"notes.txt", -1, "10.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.current) + (c.direction > 0 ? " next" : " previous"));
        const auto stepped = steppedImage(names, c.current, c.direction, kReadable);
        if (c.expected == nullptr) {
            EXPECT_FALSE(stepped.has_value()) << *stepped;
        } else {
            ASSERT_TRUE(stepped.has_value());
            EXPECT_EQ(*stepped, c.expected);
        }
    }
}

TEST(FolderSteps, AFolderWithoutOtherImagesGoesNowhere) {
    EXPECT_FALSE(steppedImage({}, "a.png", 1, kReadable).has_value());
    EXPECT_FALSE(steppedImage({"a.png"}, "a.png", 1, kReadable).has_value());
    EXPECT_FALSE(steppedImage({"a.png"}, "a.png", -1, kReadable).has_value());
    EXPECT_FALSE(steppedImage({"a.png", "b.txt", "c.doc"}, "a.png", 1, kReadable).has_value());
    EXPECT_FALSE(steppedImage({"a.png", "b.png"}, "a.png", 0, kReadable).has_value());
}

}  // namespace
}  // namespace vantry
