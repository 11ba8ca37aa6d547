// --annotate: the command writes the picture the desktop application would
// show for the file, without needing a display.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include "tests/cli/scan_runner.h"
#include "tests/support/symbols.h"

namespace vantry::test {
namespace {

bool isRed(QColor c) { return c.red() > 240 && c.green() < 20 && c.blue() < 20; }

int countRed(const QImage& image, const QRect& area) {
    int count = 0;
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) count += isRed(image.pixelColor(x, y)) ? 1 : 0;
    }
    return count;
}

// No display and a platform that would need one: the command must not care.
const std::vector<std::pair<std::string, std::string>> kNoDisplay = {{"DISPLAY", ""}, {"QT_QPA_PLATFORM", "xcb"}};

class AnnotateTest : public testing::Test {
protected:
    std::string path(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }

    QTemporaryDir dir_;
};

TEST_F(AnnotateTest, OutlinesTheSymbolFoundAtScaleOne) {
    RenderSpec spec;
    spec.data = "ANNOTATE";
    const Picture symbol = render(spec);
    const std::uint32_t left = 60;
    const std::uint32_t top = 80;
    const Picture canvas = placeOnCanvas(symbol, symbol.width + 2 * left, symbol.height + 2 * top, left, top);
    writePng(canvas, path("symbol.png"));

    const ScanRun run = runScan({"--annotate", path("annotated.png"), path("symbol.png")}, kNoDisplay);
    ASSERT_EQ(run.status, 0) << run.err;
    QImage annotated(QString::fromStdString(path("annotated.png")));
    ASSERT_FALSE(annotated.isNull());
    EXPECT_EQ(annotated.width(), static_cast<int>(canvas.width));
    EXPECT_EQ(annotated.height(), static_cast<int>(canvas.height));
    // Red only along the symbol's outline, none in the margin around it.
    EXPECT_GT(countRed(annotated, QRect(0, 0, annotated.width(), annotated.height())), 200);
    EXPECT_EQ(countRed(annotated, QRect(0, 0, annotated.width(), static_cast<int>(top) - 10)), 0);
}

TEST_F(AnnotateTest, ShowsTheNoticeWhenNothingIsFound) {
    writePng(Picture(500, 300), path("blank.png"));
    const ScanRun run = runScan({"--annotate", path("notice.png"), path("blank.png")}, kNoDisplay);
    ASSERT_EQ(run.status, 1) << run.err;
    QImage annotated(QString::fromStdString(path("notice.png")));
    ASSERT_FALSE(annotated.isNull());
    EXPECT_GT(countRed(annotated, QRect(250 - 120, 150 - 15, 240, 30)), 100);
    EXPECT_EQ(countRed(annotated, QRect(0, 0, 500, 100)), 0);
}

TEST_F(AnnotateTest, RefusesMoreThanOneFileAndReportsAnUnwritableOutput) {
    writePng(Picture(100, 100), path("a.png"));
    writePng(Picture(100, 100), path("b.png"));
    const ScanRun two = runScan({"--annotate", path("out.png"), path("a.png"), path("b.png")});
    EXPECT_EQ(two.status, 2);
    EXPECT_NE(two.err.find("--annotate"), std::string::npos) << two.err;

    const ScanRun unwritable = runScan({"--annotate", path("missing/folder/out.png"), path("a.png")}, kNoDisplay);
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;
}

}  // namespace
}  // namespace vantry::test
