// The command starts without Qt: PNG images are read without it, and Qt's
// module is loaded only for what needs it, or its absence reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QImage>
#include <QTemporaryDir>

#include "tests/cli/scan_runner.h"
#include "tests/support/symbols.h"

namespace vantry::test {
namespace {

namespace fs = std::filesystem;

class ScanStartTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        RenderSpec spec;
        spec.symbology = SYM_CODE39;
        spec.data = "START";
        const Picture symbol = render(spec);
        writePng(symbol, png());
        std::string pgm = "P5\n" + std::to_string(symbol.width) + " " + std::to_string(symbol.height) + "\n255\n";
        pgm.append(symbol.pixels.begin(), symbol.pixels.end());
        std::ofstream(this->pgm(), std::ios::binary) << pgm;
        // 16-bit grey, which the command leaves to Qt, found out only once
        // a worker thread has opened it.
        QImage(QString::fromStdString(png())).convertToFormat(QImage::Format_Grayscale16).save(QString::fromStdString(deepPng()));
    }

    std::string at(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }
    std::string png() const { return at("symbol.png"); }
    std::string pgm() const { return at("symbol.pgm"); }
    std::string deepPng() const { return at("symbol-16.png"); }

    static std::string bytesOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    QTemporaryDir dir_;
};

// The dynamic loader, asked to (LD_DEBUG=files), names every library it loads.
TEST_F(ScanStartTest, QtIsLoadedOnlyForWhatNeedsIt) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool loadsQt;
    };
    const Case cases[] = {
        {"a PNG image", {png()}, false},
        {"a PNG image, twice, on two threads", {"-j", "2", png(), png()}, false},
        {"a PNG image on standard input", {"-"}, false},
        {"--help", {"--help"}, false},
        {"a PGM image", {pgm()}, true},
        {"a PNG and a PGM image", {png(), pgm()}, true},
        {"a 16-bit PNG image", {deepPng()}, true},
        {"PNG images, 16-bit among them, on two threads", {"-j", "2", png(), deepPng(), png(), deepPng()}, true},
        {"--annotate", {png(), "--annotate", at("annotated.png")}, true},
    };
    for (const Case& c : cases) {
        ScanSetup setup;
        setup.environment = {{"LD_DEBUG", "files"}};
        if (c.args == std::vector<std::string>{"-"}) setup.input = bytesOf(png());
        const ScanRun run = runScanWith(c.args, setup);
        EXPECT_EQ(run.status, 0) << c.name;
        EXPECT_EQ(run.err.find("libQt6Core") != std::string::npos, c.loadsQt) << c.name;
    }
}

// A command whose module is missing still reads PNG images, and says for
// each other file why it cannot read it.
TEST_F(ScanStartTest, WithoutItsQtModuleTheCommandReadsPngImagesAndReportsTheRest) {
    const std::string alone = at("alone");
    fs::create_directory(alone);
    ScanSetup setup;
    setup.program = alone + "/vantry-scan";
    fs::copy_file(VANTRY_SCAN_PATH, setup.program);

    const ScanRun run = runScanWith({png(), pgm()}, setup);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, png() + ": Code 39: START\n");
    EXPECT_EQ(run.err, pgm() + ": error: cannot load Qt's image readers: vantry-scan-qt.so is neither in " + alone +
                           " nor in " + alone + "/" VANTRY_QT_MODULE_FROM_BINDIR "\n");

    const ScanRun annotate = runScanWith({png(), "--annotate", at("annotated.png")}, setup);
    EXPECT_EQ(annotate.status, 2);
    EXPECT_NE(annotate.err.find(png() + ": cannot annotate: cannot load Qt's image readers"), std::string::npos)
        << annotate.err;
    EXPECT_FALSE(fs::exists(at("annotated.png")));

    const ScanRun folder = runScanWith({dir_.path().toStdString()}, setup);
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(folder.out, "");
    EXPECT_NE(folder.err.find("vantry-scan: cannot load Qt's image readers"), std::string::npos) << folder.err;
}

}  // namespace
}  // namespace vantry::test
