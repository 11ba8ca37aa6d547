// The main window's Decode Image command end to end, with the file chosen by
// the test instead of the open dialog and error boxes recorded instead of shown.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>

#include "app/win/main_frame.h"
#include "app/win/result_view.h"
#include "app/win/right_dlg.h"
#include "tests/support/symbols.h"

namespace {

using vantry::DecodeOptions;

class ScriptedFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;

    QString nextFile;
    QStringList errors;

protected:
    QString ChooseImageFile() override { return nextFile; }
    void ShowError(const QString& text) override { errors << text; }
};

QImage toQImage(const vantry::test::Picture& picture) {
    QImage image(static_cast<int>(picture.width), static_cast<int>(picture.height), QImage::Format_Grayscale8);
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            image.scanLine(static_cast<int>(y))[x] = picture.at(x, y);
        }
    }
    return image;
}

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        options_.symbologyMask = vantry::SYM_ALL;
        frame_ = std::make_unique<ScriptedFrame>(options_);
        ASSERT_TRUE(frame_->OnCreate());
        frame_->resize(900, 600);
        frame_->show();
    }

    QString writeSymbol(const char* name, const char* data) {
        vantry::test::RenderSpec spec;
        spec.symbology = vantry::SYM_CODE39;
        spec.data = data;
        const vantry::test::Picture symbol = vantry::test::render(spec);
        const vantry::test::Picture canvas = vantry::test::placeOnCanvas(symbol, symbol.width + 80, 220, 40, 50);
        const QString path = folder_.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(toQImage(canvas).save(path));
        return path;
    }

    QString writeBlank(const char* name) {
        QImage blank(300, 200, QImage::Format_RGB32);
        blank.fill(Qt::white);
        const QString path = folder_.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(blank.save(path));
        return path;
    }

    QString writeText(const char* name) {
        const QString path = folder_.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is not a picture\n");
        return path;
    }

    void decode(const QString& path) {
        frame_->nextFile = path;
        frame_->buttonPane()->decodeButton()->click();
    }

    QTemporaryDir folder_;
    DecodeOptions options_;
    std::unique_ptr<ScriptedFrame> frame_;
};

TEST_F(MainFrameTest, StartsBlank) {
    EXPECT_EQ(frame_->windowTitle(), "Vantry");
    EXPECT_EQ(frame_->statusText(), " ");
    EXPECT_EQ(frame_->loadedImage(), nullptr);
    EXPECT_EQ(frame_->results().count(), 0u);
    EXPECT_FALSE(frame_->resultView()->showNotFound);
}

TEST_F(MainFrameTest, DecodingASymbolFillsTheResultsAndShowsThePath) {
    const QString path = writeSymbol("code39.png", "ABC-123");
    decode(path);
    EXPECT_TRUE(frame_->errors.isEmpty());
    EXPECT_EQ(frame_->statusText(), path);
    EXPECT_EQ(frame_->imagePath(), path);
    ASSERT_NE(frame_->loadedImage(), nullptr);
    ASSERT_EQ(frame_->results().count(), 1u);
    vantry::BarcodeResult& result = frame_->results()[0];
    EXPECT_EQ(result.symbology, vantry::SYM_CODE39);
    EXPECT_STREQ(result.text.cStr(), "ABC-123");
    EXPECT_FALSE(frame_->resultView()->showNotFound);
    EXPECT_GE(frame_->resultView()->decodeSeconds, 0.0);
}

TEST_F(MainFrameTest, DecodingTheSameFileTwiceReplacesTheResults) {
    const QString path = writeSymbol("twice.png", "TWICE");
    decode(path);
    decode(path);
    EXPECT_EQ(frame_->results().count(), 1u);
}

TEST_F(MainFrameTest, NothingFoundSetsTheNotice) {
    decode(writeBlank("blank.png"));
    EXPECT_TRUE(frame_->errors.isEmpty());
    EXPECT_EQ(frame_->results().count(), 0u);
    EXPECT_TRUE(frame_->resultView()->showNotFound);

    // The next successful load clears the notice with the old results.
    decode(writeSymbol("after.png", "AFTER"));
    EXPECT_FALSE(frame_->resultView()->showNotFound);
}

TEST_F(MainFrameTest, OptionsApplyFromTheNextDecode) {
    const QString path = writeSymbol("options.png", "OPT");
    options_.symbologyMask = vantry::SYM_CODE128;
    decode(path);
    EXPECT_EQ(frame_->results().count(), 0u);
    EXPECT_TRUE(frame_->resultView()->showNotFound);
    options_.symbologyMask = vantry::SYM_CODE39;
    decode(path);
    EXPECT_EQ(frame_->results().count(), 1u);
}

TEST_F(MainFrameTest, AFileThatDoesNotLoadChangesNothing) {
    const QString good = writeSymbol("good.png", "GOOD");
    decode(good);
    const vantry::Bitmap* image = frame_->loadedImage();
    const std::uint32_t found = frame_->results().count();
    const bool notice = frame_->resultView()->showNotFound;

    decode(writeText("words.png"));
    ASSERT_EQ(frame_->errors, QStringList{QStringLiteral("Error: Cant load file.")});
    EXPECT_EQ(frame_->statusText(), good);
    EXPECT_EQ(frame_->loadedImage(), image);
    EXPECT_EQ(frame_->results().count(), found);
    EXPECT_EQ(frame_->resultView()->showNotFound, notice);

    decode(folder_.filePath(QStringLiteral("missing.png")));
    EXPECT_EQ(frame_->errors.size(), 2);
    EXPECT_EQ(frame_->statusText(), good);
}

TEST_F(MainFrameTest, CancellingTheFileDialogChangesNothing) {
    decode(QString());
    EXPECT_TRUE(frame_->errors.isEmpty());
    EXPECT_EQ(frame_->statusText(), " ");
    EXPECT_EQ(frame_->loadedImage(), nullptr);
}

TEST_F(MainFrameTest, ButtonPaneKeepsItsColumnWhenTheWindowResizes) {
    for (const QSize size : {QSize(900, 600), QSize(500, 700), QSize(1200, 300)}) {
        frame_->resize(size);
        QWidget* client = frame_->centralWidget();
        const int width = client->width();
        EXPECT_EQ(frame_->buttonPane()->geometry(), QRect(width - 130, 0, 130, client->height()));
        EXPECT_EQ(frame_->resultView()->geometry(), QRect(0, 0, width - 130, client->height()));
    }
}

}  // namespace
