// The main window decodes off its own thread: while the engine works the
// event loop keeps turning, the status line says what is being read and the
// cursor that the window is busy; a newer image or closing the window leaves
// the decode's outcome unseen.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include "app/win/main_frame.h"
#include "app/win/result_view.h"
#include "app/win/right_dlg.h"
#include "app/win/vantry_app.h"
#include "scan/settings.h"
#include "tests/app/decode_wait.h"
#include "tests/app/symbol_image.h"

namespace {

using vantry::DecodeOptions;

class ScriptedFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;
    QStringList errors;

protected:
    void ShowError(const QString& text) override { errors << text; }
};

// Counts what arrives while the frame's decode is running: timer ticks, and
// paint events of the result view.
class DecodeWatch : public QObject {
public:
    explicit DecodeWatch(CMainFrame& frame) : frame_(frame) {
        frame_.resultView()->installEventFilter(this);
        connect(&ticker_, &QTimer::timeout, this, [this] {
            if (!frame_.decoding()) return;
            ++ticksWhileDecoding;
            busyCursorSeen = busyCursorSeen || frame_.resultView()->cursor().shape() == Qt::BusyCursor;
            statusSeen = frame_.statusText();
            // Asks for a repaint, which must come while the decode still runs.
            frame_.resultView()->update();
        });
        ticker_.start(0);
    }

    int ticksWhileDecoding = 0;
    int paintsWhileDecoding = 0;
    bool busyCursorSeen = false;
    QString statusSeen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && frame_.decoding()) ++paintsWhileDecoding;
        return QObject::eventFilter(watched, event);
    }

private:
    CMainFrame& frame_;
    QTimer ticker_;
};

// A camera-sized photograph of a Code 39 symbol reading PHOTO, written once
// for all the tests: making and saving it costs more than decoding it.
const QString& largePhotograph() {
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("large photograph.png"));
        // Stored uncompressed, which writes and reads fastest.
        constexpr int kUncompressed = 100;
        EXPECT_TRUE(vantry::test::largeCode39Image("PHOTO").save(file, "PNG", kUncompressed));
        return file;
    }();
    return path;
}

// Decodes abandoned or left behind finish on the pool; their late notices
// are then handled, so that each test starts with nothing pending.
void settleBackgroundDecodes() {
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class BackgroundDecodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        options_.symbologyMask = vantry::SYM_ALL;
        frame_ = std::make_unique<ScriptedFrame>(options_);
        ASSERT_TRUE(frame_->OnCreate());
        frame_->resize(900, 600);
        frame_->show();
        QObject::connect(frame_.get(), &CMainFrame::decodeFinished, frame_.get(), [this] { ++outcomesShown_; });
    }

    void TearDown() override {
        frame_.reset();
        settleBackgroundDecodes();
    }

    QString save(const char* name, const QImage& image) {
        const QString path = folder_.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path));
        return path;
    }

    QTemporaryDir folder_;
    DecodeOptions options_;
    std::unique_ptr<ScriptedFrame> frame_;
    int outcomesShown_ = 0;
};

TEST_F(BackgroundDecodeTest, TheWindowAnswersAndRepaintsWhileAPhotographDecodes) {
    const QString& path = largePhotograph();
    DecodeWatch watch(*frame_);
    frame_->DecodeFile(path);
    // The image is on the screen and the decode under way when the call returns.
    ASSERT_TRUE(frame_->decoding());
    ASSERT_NE(frame_->loadedImage(), nullptr);
    EXPECT_EQ(frame_->statusText(), QString::fromUtf8("Reading large photograph.png\u2026"));
    EXPECT_EQ(frame_->resultView()->cursor().shape(), Qt::BusyCursor);
    EXPECT_EQ(frame_->results().count(), 0u);

    ASSERT_TRUE(vantry::test::waitForDecode(*frame_));
    EXPECT_GT(watch.ticksWhileDecoding, 0);
    EXPECT_GT(watch.paintsWhileDecoding, 0);
    EXPECT_TRUE(watch.busyCursorSeen);
    EXPECT_EQ(watch.statusSeen, QString::fromUtf8("Reading large photograph.png\u2026"));

    // Then the outcome, as a decode on the window's thread showed it.
    EXPECT_EQ(outcomesShown_, 1);
    EXPECT_EQ(frame_->statusText(), path);
    EXPECT_EQ(frame_->resultView()->cursor().shape(), Qt::ArrowCursor);
    ASSERT_EQ(frame_->results().count(), 1u);
    EXPECT_STREQ(frame_->results()[0].text.cStr(), "PHOTO");
    EXPECT_FALSE(frame_->resultView()->showNotFound);
    EXPECT_GE(frame_->resultView()->decodeSeconds, 0.0);
    EXPECT_TRUE(frame_->copyResultsAction()->isEnabled());
    EXPECT_TRUE(frame_->errors.isEmpty());
}

TEST_F(BackgroundDecodeTest, ASecondImageAbandonsTheFirstDecode) {
    const QString& first = largePhotograph();
    const QString second = save("second.png", vantry::test::code39Image("SECOND"));
    // Once straight after the first starts, once when the first has been
    // running for a turn of the event loop.
    for (const bool letTheFirstRun : {false, true}) {
        SCOPED_TRACE(letTheFirstRun ? "first under way" : "first just started");
        outcomesShown_ = 0;
        frame_->DecodeFile(first);
        ASSERT_TRUE(frame_->decoding());
        if (letTheFirstRun) {
            DecodeWatch watch(*frame_);
            while (watch.ticksWhileDecoding == 0 && frame_->decoding()) QCoreApplication::processEvents();
        }
        // Whatever the first showed meanwhile, the second replaces it.
        outcomesShown_ = 0;
        frame_->DecodeFile(second);
        EXPECT_EQ(frame_->statusText(), QString::fromUtf8("Reading second.png\u2026"));
        ASSERT_TRUE(vantry::test::waitForDecode(*frame_));
        // The first decode's notice comes late, if at all, and shows nothing.
        settleBackgroundDecodes();
        EXPECT_EQ(outcomesShown_, 1);
        EXPECT_EQ(frame_->statusText(), second);
        ASSERT_EQ(frame_->results().count(), 1u);
        EXPECT_STREQ(frame_->results()[0].text.cStr(), "SECOND");
        EXPECT_EQ(frame_->loadedImage()->width(), static_cast<std::uint32_t>(vantry::test::code39Image("SECOND").width()));
    }
}

TEST_F(BackgroundDecodeTest, AFileThatDoesNotLoadLeavesARunningDecodeAlone) {
    const QString& photo = largePhotograph();
    frame_->DecodeFile(photo);
    frame_->DecodeFile(folder_.filePath(QStringLiteral("missing.png")));
    EXPECT_EQ(frame_->errors, QStringList{QStringLiteral("Error: Cant load file.")});
    ASSERT_TRUE(frame_->decoding());
    ASSERT_TRUE(vantry::test::waitForDecode(*frame_));
    ASSERT_EQ(frame_->results().count(), 1u);
    EXPECT_STREQ(frame_->results()[0].text.cStr(), "PHOTO");
    EXPECT_EQ(frame_->statusText(), photo);
}

TEST_F(BackgroundDecodeTest, ClosingDuringADecodeClosesAtOnceAndShowsNothing) {
    frame_->DecodeFile(largePhotograph());
    ASSERT_TRUE(frame_->decoding());
    EXPECT_TRUE(frame_->close());
    EXPECT_FALSE(frame_->isVisible());
    EXPECT_FALSE(frame_->decoding());
    EXPECT_EQ(frame_->resultView()->cursor().shape(), Qt::ArrowCursor);
    settleBackgroundDecodes();
    EXPECT_EQ(outcomesShown_, 0);
    EXPECT_EQ(frame_->results().count(), 0u);
    EXPECT_FALSE(frame_->resultView()->showNotFound);
    EXPECT_FALSE(frame_->copyResultsAction()->isEnabled());
}

// A profile that counts its writes.
class CountingStore : public vantry::SettingsStore {
public:
    std::uint32_t readInteger(std::string_view, std::string_view, std::uint32_t fallback) override { return fallback; }
    void writeInteger(std::string_view, std::string_view key, std::uint32_t) override { ++writes[std::string(key)]; }
    void writeText(std::string_view, std::string_view key, std::string_view) override { ++writes[std::string(key)]; }
    std::map<std::string, int> writes;
};

TEST_F(BackgroundDecodeTest, EndingTheProgramDuringADecodeSavesTheProfileOnce) {
    const QString& path = largePhotograph();
    CountingStore profile;
    {
        CVantryApp app(profile);
        ASSERT_TRUE(app.InitInstance());
        app.OpenStartupFile(path);
        ASSERT_TRUE(app.mainFrame()->decoding());
        app.mainFrame()->close();
        EXPECT_FALSE(app.mainFrame()->isVisible());
        // The normal end, while the decode may still be running: the window
        // goes, the profile is written.
        app.ExitInstance();
        EXPECT_EQ(app.mainFrame(), nullptr);
        // The decode ends in the background and its notice finds no window.
        settleBackgroundDecodes();
    }
    ASSERT_EQ(profile.writes.size(), vantry::kSettingKeys.size() + 1);  // the keys and the last folder
    for (const auto& [key, count] : profile.writes) EXPECT_EQ(count, 1) << key;
}

}  // namespace
