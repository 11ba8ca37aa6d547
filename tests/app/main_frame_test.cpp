// The main window's Decode Image command end to end, with the file chosen by
// the test instead of the open dialog and error boxes recorded instead of shown.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <functional>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QTemporaryDir>
#include <QUrl>

#include "app/win/main_frame.h"
#include "app/win/options_dlg.h"
#include "app/win/result_view.h"
#include "app/win/right_dlg.h"
#include "tests/app/decode_wait.h"
#include "tests/app/symbol_image.h"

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
        const QString path = folder_.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(vantry::test::code39Image(data).save(path));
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

    // Decode Image with path chosen, and its outcome shown.
    void decode(const QString& path) {
        frame_->nextFile = path;
        frame_->buttonPane()->decodeButton()->click();
        ASSERT_TRUE(vantry::test::waitForDecode(*frame_));
    }

    // Drags mime over the window and drops it there, as a file manager
    // would; false when the window turns the drag away.
    bool drop(const QMimeData& mime) {
        const QPoint where(200, 200);
        QDragEnterEvent enter(where, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame_.get(), &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(QPointF(where), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject*>(frame_.get())->event(&dropped);
        // The decode follows once the drop is over.
        QCoreApplication::processEvents();
        EXPECT_TRUE(vantry::test::waitForDecode(*frame_));
        return dropped.isAccepted();
    }

    // The Options command, with act working the dialog once it is up and
    // closing it; returns when the command is over.
    void runOptions(const std::function<void(COptionsDlg&)>& act) {
        QTimer::singleShot(0, frame_.get(), [this, act] {
            auto* dialog = qobject_cast<COptionsDlg*>(QApplication::activeModalWidget());
            if (dialog == nullptr) dialog = frame_->findChild<COptionsDlg*>();
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
        });
        frame_->buttonPane()->optionsButton()->click();
    }

    bool dropFiles(const QStringList& paths) {
        QList<QUrl> urls;
        for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
        QMimeData mime;
        mime.setUrls(urls);
        return drop(mime);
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

TEST_F(MainFrameTest, ADroppedFileIsDecodedAsIfChosenInTheOpenDialog) {
    const QString path = writeSymbol("dropped.png", "DROPPED");
    ASSERT_TRUE(dropFiles({path}));
    EXPECT_TRUE(frame_->errors.isEmpty());
    EXPECT_EQ(frame_->statusText(), path);
    ASSERT_EQ(frame_->results().count(), 1u);
    EXPECT_STREQ(frame_->results()[0].text.cStr(), "DROPPED");

    // Of several files the first is taken; what does not load is reported as Decode Image reports it.
    const QString words = writeText("words.png");
    ASSERT_TRUE(dropFiles({words, writeSymbol("second.png", "SECOND")}));
    EXPECT_EQ(frame_->errors, QStringList{QStringLiteral("Error: Cant load file.")});
    EXPECT_EQ(frame_->statusText(), path);
    EXPECT_STREQ(frame_->results()[0].text.cStr(), "DROPPED");
}

TEST_F(MainFrameTest, OnlyLocalFilesAreTakenFromADrag) {
    QMimeData text;
    text.setText(QStringLiteral("ABC-123"));
    EXPECT_FALSE(drop(text));
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.com/code39.png"))});
    EXPECT_FALSE(drop(web));
    EXPECT_EQ(frame_->statusText(), " ");
    EXPECT_TRUE(frame_->errors.isEmpty());
}

TEST_F(MainFrameTest, CopyResultsPutsOneLinePerBarcodeOnTheClipboard) {
    QAction* copy = frame_->copyResultsAction();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), "&Copy Results");
    EXPECT_EQ(copy->shortcut(), QKeySequence(QKeySequence::Copy));
    EXPECT_FALSE(copy->isEnabled());  // nothing decoded yet
    const QList<QAction*> menus = frame_->menuBar()->actions();
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[1]->text(), "&Edit");

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    decode(writeSymbol("copy.png", "ABC-123"));
    ASSERT_TRUE(copy->isEnabled());
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Code 39: ABC-123\n");

    // A decode that finds nothing leaves nothing to copy, and the clipboard alone.
    decode(writeBlank("blank.png"));
    EXPECT_FALSE(copy->isEnabled());
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Code 39: ABC-123\n");
}

TEST_F(MainFrameTest, TheOpenDialogListsEveryFormatTheLoaderReads) {
    const QString filter = CMainFrame::imageFilter();
    EXPECT_TRUE(filter.startsWith("Image files (*.jpg *.jpeg *.gif *.bmp *.tiff *tif *.png *.emf *.wmf")) << filter.toStdString();
    EXPECT_TRUE(filter.endsWith(");;All Files (*)")) << filter.toStdString();
    const qsizetype open = filter.indexOf('(');
    const QStringList patterns = filter.mid(open + 1, filter.indexOf(')') - open - 1).split(' ');
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        if (format == "tif") continue;  // listed as *tif
        EXPECT_TRUE(patterns.contains("*." + QString::fromLatin1(format.toLower()))) << format.toStdString();
    }
    EXPECT_TRUE(QImageReader::supportedImageFormats().contains("webp")) << "the WebP plugin is installed by install-deps.sh";
}

TEST_F(MainFrameTest, TheFolderOfTheLastImageLoadedIsRemembered) {
    EXPECT_EQ(frame_->lastFolder(), "");
    decode(writeSymbol("first.png", "FIRST"));
    EXPECT_EQ(frame_->lastFolder(), folder_.path());
    // A file that does not load leaves the folder as it was.
    QTemporaryDir elsewhere;
    decode(elsewhere.filePath(QStringLiteral("missing.png")));
    EXPECT_EQ(frame_->lastFolder(), folder_.path());
}

// Page Down and Page Up walk the folder of the image on the screen in the
// order a file manager shows it, over files that are not images, and stop at
// its ends.
TEST_F(MainFrameTest, NextAndPreviousImageWalkTheFolder) {
    QAction* next = frame_->nextImageAction();
    QAction* previous = frame_->previousImageAction();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(next->text(), "&Next Image");
    EXPECT_EQ(next->shortcut(), QKeySequence(Qt::Key_PageDown));
    EXPECT_EQ(previous->text(), "&Previous Image");
    EXPECT_EQ(previous->shortcut(), QKeySequence(Qt::Key_PageUp));
    const QList<QAction*> fileMenu = frame_->menuBar()->actions()[0]->menu()->actions();
    EXPECT_TRUE(fileMenu.contains(next));
    EXPECT_TRUE(fileMenu.contains(previous));
    // Nothing on the screen, no folder to walk.
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(previous->isEnabled());

    const QString one = writeSymbol("1.png", "ONE");
    const QString two = writeSymbol("2.png", "TWO");
    writeText("3.png");  // named as an image, but is not one
    const QString ten = writeSymbol("10.PNG", "TEN");
    writeText("5.txt");
    writeText("notes");
    // An image whose name the open dialog does not list as one.
    ASSERT_TRUE(vantry::test::code39Image("BACKUP").save(folder_.filePath(QStringLiteral("7.png.bak")), "PNG"));
    decode(one);
    ASSERT_TRUE(next->isEnabled());
    ASSERT_TRUE(previous->isEnabled());

    // Each step as Decode Image would open the file; the broken one reports
    // as it does and is stepped over by the next step.
    const struct {
        QAction* action;
        QString status;       // the path shown afterwards
        const char* text;     // what is read there
        qsizetype errors;     // errors reported so far
    } steps[] = {
        {previous, one, "ONE", 0},  // already at the start
        {next, two, "TWO", 0},      {next, two, "TWO", 1},  // 3.png does not load
        {next, ten, "TEN", 1},      {next, ten, "TEN", 1},  // the end
        {previous, ten, "TEN", 2},  // 3.png again
        {previous, two, "TWO", 2},  {previous, one, "ONE", 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.status.toStdString() + " " + std::to_string(step.errors));
        step.action->trigger();
        ASSERT_TRUE(vantry::test::waitForDecode(*frame_));
        EXPECT_EQ(frame_->statusText(), step.status);
        ASSERT_EQ(frame_->results().count(), 1u);
        EXPECT_STREQ(frame_->results()[0].text.cStr(), step.text);
        EXPECT_EQ(frame_->errors.size(), step.errors);
    }
    for (const QString& error : frame_->errors) EXPECT_EQ(error, "Error: Cant load file.");
}

// The box of the "Barcode Types" page for Code 39 and the switch of the
// "Linear" page for the identifier, by their texts.
QCheckBox* code39Box(COptionsDlg& dialog) { return dialog.page1()->box(3); }
QCheckBox* identifierBox(COptionsDlg& dialog) { return dialog.page2()->box(5); }

TEST_F(MainFrameTest, OkInTheOptionsReadsTheImageAgainAndCancelDoesNot) {
    // With nothing on the screen OK has nothing to read.
    runOptions([](COptionsDlg& dialog) { dialog.okButton()->click(); });
    EXPECT_FALSE(frame_->decoding());
    EXPECT_EQ(frame_->statusText(), " ");

    const QString path = writeSymbol("again.png", "AGAIN");
    decode(path);
    ASSERT_EQ(frame_->results().count(), 1u);

    // Cancel: the box cleared in the dialog changes nothing, and nothing is read.
    runOptions([](COptionsDlg& dialog) {
        ASSERT_EQ(code39Box(dialog)->text(), "Code 39");
        code39Box(dialog)->setChecked(false);
        dialog.cancelButton()->click();
    });
    EXPECT_FALSE(frame_->decoding());
    EXPECT_EQ(options_.symbologyMask, vantry::SYM_ALL);
    EXPECT_EQ(frame_->results().count(), 1u);
    EXPECT_EQ(frame_->statusText(), path);

    // OK: the same image read again at once with Code 39 off finds nothing.
    runOptions([](COptionsDlg& dialog) {
        code39Box(dialog)->setChecked(false);
        dialog.okButton()->click();
    });
    EXPECT_TRUE(frame_->decoding());
    EXPECT_EQ(frame_->statusText(), QString::fromUtf8("Reading again.png\u2026"));
    ASSERT_TRUE(vantry::test::waitForDecode(*frame_));
    EXPECT_EQ(frame_->results().count(), 0u);
    EXPECT_TRUE(frame_->resultView()->showNotFound);
    EXPECT_EQ(frame_->statusText(), path);

    // And back on: found again, without the file being chosen again.
    runOptions([](COptionsDlg& dialog) {
        code39Box(dialog)->setChecked(true);
        dialog.okButton()->click();
    });
    ASSERT_TRUE(vantry::test::waitForDecode(*frame_));
    ASSERT_EQ(frame_->results().count(), 1u);
    EXPECT_FALSE(frame_->resultView()->showNotFound);
    EXPECT_TRUE(frame_->errors.isEmpty());
}

TEST_F(MainFrameTest, TheSymbologyIdentifierShowsInTheLabelsAndTheCopiedText) {
    decode(writeSymbol("identifier.png", "ABC-123"));
    // The labels' times are made equal, so that only the identifier can tell the pictures apart.
    frame_->resultView()->decodeSeconds = 0.0;
    const QImage plain = frame_->resultView()->grab().toImage();
    frame_->copyResultsAction()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Code 39: ABC-123\n");

    // Ticking the box reads the image again; its label and line carry the identifier.
    runOptions([](COptionsDlg& dialog) {
        ASSERT_EQ(identifierBox(dialog)->text(), "Output Symbology Identifier");
        identifierBox(dialog)->setChecked(true);
        dialog.okButton()->click();
    });
    ASSERT_TRUE(vantry::test::waitForDecode(*frame_));
    ASSERT_EQ(frame_->results().count(), 1u);
    EXPECT_EQ(frame_->resultView()->readWith.showSymbologyId, 1);
    frame_->copyResultsAction()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Code 39: ]A0 ABC-123\n");
    frame_->resultView()->decodeSeconds = 0.0;
    const QImage marked = frame_->resultView()->grab().toImage();
    ASSERT_EQ(marked.size(), plain.size());
    EXPECT_NE(marked, plain);
    // Drawn as if read without the identifier, the picture is the plain one again.
    frame_->resultView()->readWith.showSymbologyId = 0;
    EXPECT_EQ(frame_->resultView()->grab().toImage(), plain);
}

// Every symbology, read from a file with the identifier on: the copied line
// carries the identifier vantry-scan gives it.
TEST_F(MainFrameTest, EachSymbologyCopiesWithItsOwnIdentifier) {
    const struct {
        std::uint32_t symbology;
        const char* data;
        const char* name;
        const char* identifier;
    } cases[] = {
        {vantry::SYM_CODE128, "ABC123", "Code 128", "]C0"}, {vantry::SYM_CODE39, "ABC-123", "Code 39", "]A0"},
        {vantry::SYM_I2OF5, "0123456789", "Interleaved 25", "]I0"},
        {vantry::SYM_EAN13, "501234567890", "EAN-13", "]E0"}, {vantry::SYM_EAN8, "9638507", "EAN-8", "]E4"},
        {vantry::SYM_CODABAR, "A40156B", "Codabar", "]F0"}, {vantry::SYM_CODE11, "123-45", "Code 11", "]H0"},
        {vantry::SYM_UPCA, "01234567890", "UPC-A", "]E0"}, {vantry::SYM_UPCE, "0123456", "UPC-E", "]E0"},
    };
    options_.showSymbologyId = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vantry::test::RenderSpec spec;
        spec.symbology = c.symbology;
        spec.data = c.data;
        const QString path = folder_.filePath(QString::fromLatin1(c.name) + ".png");
        ASSERT_TRUE(vantry::test::toQImage(vantry::test::render(spec)).save(path));
        decode(path);
        ASSERT_EQ(frame_->results().count(), 1u);
        ASSERT_EQ(frame_->results()[0].symbology, c.symbology);
        frame_->copyResultsAction()->trigger();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(c.name) + ": " + c.identifier + " " +
                                                             frame_->results()[0].text.cStr() + "\n");
    }
}

}  // namespace
