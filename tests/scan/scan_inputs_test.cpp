#include "scan/scan_inputs.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vantry::scan {

void PrintTo(const ScanInput& input, std::ostream* out) { *out << "{" << input.name << ", \"" << input.error << "\"}"; }

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kSuffixes = {"bmp", "gif", "jpg", "png", "webp"};

// A fresh folder under the system's temporary one, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "scan-inputs-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class ScanInputsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir_.path().empty()) << "no temporary folder"; }
    std::string root() const { return dir_.path(); }
    std::string at(const std::string& relative) const { return root() + "/" + relative; }

    void touch(const std::string& relative) {
        fs::create_directories(fs::path(at(relative)).parent_path());
        std::ofstream(at(relative)) << "x";
    }
    void folder(const std::string& relative) { fs::create_directories(at(relative)); }
    void link(const std::string& relative, const std::string& target) { fs::create_symlink(target, at(relative)); }

    ScratchFolder dir_;
};

TEST_F(ScanInputsTest, AFolderBecomesItsImageFilesInSortedOrderDepthFirst) {
    for (const char* file : {"b.png", "a.JPG", "notes.txt", "sub/c.png", "sub/deeper/d.gif", "0first/e.bmp",
                             "z.webp", "sub/readme", "noimages/list.csv"}) {
        touch(file);
    }
    EXPECT_EQ(expandInputs({root()}, kSuffixes), (std::vector<ScanInput>{
                                                     {at("0first/e.bmp"), ""},
                                                     {at("a.JPG"), ""},
                                                     {at("b.png"), ""},
                                                     {at("sub/c.png"), ""},
                                                     {at("sub/deeper/d.gif"), ""},
                                                     {at("z.webp"), ""},
                                                 }));
    // A trailing slash does not double; other arguments stay as given, in their place.
    EXPECT_EQ(expandInputs({"-", at("sub/"), "missing.png", at("notes.txt")}, kSuffixes),
              (std::vector<ScanInput>{
                  {"-", ""},
                  {at("sub/c.png"), ""},
                  {at("sub/deeper/d.gif"), ""},
                  {"missing.png", ""},
                  {at("notes.txt"), ""},
              }));
}

TEST_F(ScanInputsTest, AFolderWithoutImageFilesIsReported) {
    folder("empty");
    touch("texts/a.txt");
    folder("nested/deeper/still");
    for (const char* name : {"empty", "texts", "nested"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(expandInputs({at(name)}, kSuffixes),
                  (std::vector<ScanInput>{{at(name), "no image files in " + at(name)}}));
    }
}

TEST_F(ScanInputsTest, LinksAreFollowedButALoopIsReportedAndAFolderListedOnce) {
    touch("real/a.png");
    link("real/back", "..");          // a loop through the argument itself
    link("real/self", ".");           // a loop through the folder it sits in
    link("other", "real");            // a second way into a folder
    link("real/pic.png", "a.png");    // a link to a file counts as that file
    const std::vector<ScanInput> inputs = expandInputs({root()}, kSuffixes);
    // "other" sorts before "real", so the shared folder is listed under it, once.
    EXPECT_EQ(inputs, (std::vector<ScanInput>{
                          {at("other/a.png"), ""},
                          {at("other/back"), "a symbolic link loop: leads back to " + root() + ", not followed"},
                          {at("other/pic.png"), ""},
                          {at("other/self"), "a symbolic link loop: leads back to " + at("other") + ", not followed"},
                      }));
}

TEST_F(ScanInputsTest, EntriesThatCannotBeReadAreKeptForTheScanToReport) {
    touch("good.png");
    link("dangling.png", "nowhere.png");  // the scan reports "no such file"
    link("dangling-link", "nowhere");     // no image suffix: not an image entry
    ASSERT_EQ(mkfifo(at("pipe.png").c_str(), 0600), 0);
    EXPECT_EQ(expandInputs({root()}, kSuffixes), (std::vector<ScanInput>{
                                                     {at("dangling.png"), ""},
                                                     {at("good.png"), ""},
                                                     {at("pipe.png"), "not a regular file"},
                                                 }));
}

}  // namespace
}  // namespace vantry::scan
