// The command on folders and on standard input, and what it reports when a
// folder holds nothing, loops back on itself or cannot be read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "tests/cli/scan_runner.h"
#include "tests/support/symbols.h"

namespace vantry::test {
namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary folder, which QTemporaryDir deletes with the fixture. Tests
// build symbols there with symbolAt, run the command on them and compare its output exactly, so
// the paths passed in must be spelled the same way as the paths expected back.
class ScanSourcesTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works in a folder
        // that was not created.
        ASSERT_TRUE(dir_.isValid());
        // Readable by the unprivileged user some tests run the command as.
        fs::permissions(root(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    }

    std::string root() const { return dir_.path().toStdString(); }
    std::string at(const std::string& relative) const { return root() + "/" + relative; }

    // A Code 39 symbol reading data, written as a PNG at relative.
    std::string symbolAt(const std::string& relative, const std::string& data) {
        fs::create_directories(fs::path(at(relative)).parent_path());
        RenderSpec spec;
        spec.symbology = SYM_CODE39;
        spec.data = data;
        // writePng names the format itself, so the extension in relative can be anything, such as
        // the upper-case one in a.PNG.
        writePng(render(spec), at(relative));
        return at(relative);
    }

    static std::string bytesOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    QTemporaryDir dir_;
};

// b.png is created before a.PNG, so matching the expected list takes sorting rather than creation
// order. Files and subfolders sort together by name: "2024" comes before "a.PNG", and "zz" after
// "b.png".
TEST_F(ScanSourcesTest, AFolderIsScannedRecursivelyInSortedOrder) {
    symbolAt("photos/b.png", "B");
    symbolAt("photos/a.PNG", "A");
    symbolAt("photos/2024/c.png", "C");
    symbolAt("photos/zz/deeper/d.png", "D");
    std::ofstream(at("photos/notes.txt")) << "not an image, and not named like one\n";
    const std::string single = symbolAt("single.png", "SINGLE");

    // single.png would sort after photos, yet its result is expected first: arguments keep the
    // order given, and sorting applies inside a folder. The order has to hold with -j 3 as well.
    const ScanRun run = runScan({"-j", "3", single, at("photos")});
    EXPECT_EQ(run.status, 0) << run.err;
    // An empty error stream also shows that notes.txt is passed over silently instead of being
    // reported as unreadable.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(linesOf(run.out), (std::vector<std::string>{
                                    single + ": Code 39: SINGLE",
                                    at("photos/2024/c.png") + ": Code 39: C",
                                    at("photos/a.PNG") + ": Code 39: A",
                                    at("photos/b.png") + ": Code 39: B",
                                    at("photos/zz/deeper/d.png") + ": Code 39: D",
                                }));
}

TEST_F(ScanSourcesTest, StandardInputIsReadOnceAndReportedAsDash) {
    const std::string png = bytesOf(symbolAt("in.png", "STDIN"));
    const std::string before = symbolAt("before.png", "BEFORE");

    ScanSetup setup;
    setup.input = png;
    const ScanRun text = runScanWith({before, "-"}, setup);
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, before + ": Code 39: BEFORE\n-: Code 39: STDIN\n");

    const std::string annotated = at("annotated.png");
    // The same setup works again because runScanWith makes new pipes and feeds the whole input on
    // each run.
    const ScanRun json = runScanWith({"--format", "json", "--annotate", annotated, "-"}, setup);
    EXPECT_EQ(json.status, 0) << json.err;
    const auto object = nlohmann::json::parse(json.out);
    EXPECT_EQ(object["file"], "-");
    EXPECT_EQ(object["results"][0]["text"], "STDIN");
    EXPECT_EQ(object["results"][0]["aim"], "]A0");
    // The picture comes from the bytes read, not from a file named "-".
    EXPECT_EQ(QImage(QString::fromStdString(annotated)).size(), QImage(at("in.png").c_str()).size());
}

// The first two cases fail when the input is read and are reported under the name "-". The third
// is rejected as wrong usage: its input is empty too, yet the message about empty input must not
// appear.
TEST_F(ScanSourcesTest, StandardInputThatIsNoImageIsReportedLikeAnUnreadableFile) {
    const struct {
        const char* name;
        std::string input;
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {"nothing", "", {"-"}, "-: error: the input is empty\n"},
        {"text", "shopping list: milk\n", {"-"}, "-: error: not an image in a format that can be read here\n"},
        {"given twice", "", {"-", "-"},
         "vantry-scan: '-' (standard input) can be given only once\nTry 'vantry-scan --help' for more information.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScanSetup setup;
        setup.input = c.input;
        const ScanRun run = runScanWith(c.args, setup);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

// A good file stands between two folders without images, so the test shows that the first error
// does not stop the scan, that both folders are reported, and that one failure is enough for
// status 2.
TEST_F(ScanSourcesTest, AFolderWithoutImageFilesIsAnError) {
    fs::create_directories(at("empty"));
    fs::create_directories(at("texts"));
    std::ofstream(at("texts/readme.txt")) << "words\n";
    const std::string symbol = symbolAt("symbol.png", "FOUND");

    const ScanRun text = runScan({at("empty"), symbol, at("texts")});
    EXPECT_EQ(text.status, 2);
    EXPECT_EQ(text.out, symbol + ": Code 39: FOUND\n");
    EXPECT_EQ(text.err, at("empty") + ": error: no image files in " + at("empty") + "\n" + at("texts") +
                            ": error: no image files in " + at("texts") + "\n");

    // In JSON the failure is expected as an object on standard output, with ok set to false. parse
    // throws on anything that is not a single JSON document, which fails the test.
    const ScanRun json = runScan({"--format=json", at("empty")});
    EXPECT_EQ(json.status, 2);
    const auto object = nlohmann::json::parse(json.out);
    EXPECT_EQ(object["file"], at("empty"));
    EXPECT_EQ(object["ok"], false);
    EXPECT_EQ(object["error"], "no image files in " + at("empty"));
}

TEST_F(ScanSourcesTest, ASymbolicLinkLoopIsReportedAndNotFollowed) {
    symbolAt("tree/inner/a.png", "LOOPED");
    // A relative target is resolved from the folder holding the link, so ".." in tree/inner leads
    // to tree, an ancestor of the link.
    fs::create_directory_symlink("..", at("tree/inner/up"));
    const ScanRun run = runScan({at("tree")});
    EXPECT_EQ(run.status, 2);  // finished, and not with a timeout (-1)
    // Following the link even once would find the same picture again under
    // tree/inner/up/inner/a.png and add a second line.
    EXPECT_EQ(run.out, at("tree/inner/a.png") + ": Code 39: LOOPED\n");
    EXPECT_EQ(run.err, at("tree/inner/up") + ": error: a symbolic link loop: leads back to " + at("tree") +
                           ", not followed\n");
}

// Puts one readable picture beside three entries that fail in different ways: a link without a
// target, a folder that cannot be opened and a file that cannot be opened. Root would pass the
// permission checks, hence the unprivileged run; for an ordinary user the flag changes nothing, as
// mode 000 shuts out the owner too.
TEST_F(ScanSourcesTest, AnEntryThatCannotBeReadIsReportedLikeAnUnreadableFile) {
    ScanSetup setup;
    setup.unprivileged = true;
    // As root the command runs as "nobody", who must be able to reach it.
    if (runsAsRoot() && runScanWith({"--version"}, setup).status != 0) {
        GTEST_SKIP() << "vantry-scan cannot be run as the user \"nobody\" here (the build tree is out of its "
                        "reach), so file permissions cannot be tried on it";
    }
    const std::string readable = symbolAt("box/a.png", "OPEN");
    symbolAt("box/locked/b.png", "HIDDEN");
    const std::string secret = symbolAt("box/secret.png", "SECRET");
    // gone.png is never created, so the link exists but opening it finds no file.
    fs::create_symlink("gone.png", at("box/dangling.png"));
    // Permissions are removed only now because b.png had to be written into the folder first.
    fs::permissions(at("box/locked"), fs::perms::none);
    fs::permissions(secret, fs::perms::none);

    const ScanRun run = runScanWith({at("box")}, setup);
    // The secret file can stay as it is: deleting a file depends on the permissions of its folder,
    // not on its own.
    fs::permissions(at("box/locked"), fs::perms::owner_all);  // so the temporary folder can be removed
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, readable + ": Code 39: OPEN\n");
    // The locked folder gets one line for itself and b.png inside it is not mentioned. The errors
    // are expected in name order: dangling.png, locked, secret.png.
    EXPECT_EQ(linesOf(run.err), (std::vector<std::string>{
                                    at("box/dangling.png") + ": error: no such file",
                                    at("box/locked") + ": error: cannot open the folder: Permission denied",
                                    secret + ": error: cannot open the file: Permission denied",
                                }));
}

}  // namespace
}  // namespace vantry::test
