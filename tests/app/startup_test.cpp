// What a start carries in besides the options: the image named on the
// command line and the folder the open dialog last used.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include "app/win/main_frame.h"
#include "app/win/platform/qt_settings_store.h"
#include "app/win/result_view.h"
#include "app/win/vantry_app.h"
#include "tests/app/decode_wait.h"
#include "tests/app/symbol_image.h"

namespace {

using vantry::appOptions;

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        appOptions = vantry::DecodeOptions{};
    }

    QString profilePath() const { return folder_.filePath(QStringLiteral("Vantry.ini")); }

    QString writeSymbol(const QString& relative, const char* data) {
        const QString path = folder_.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        EXPECT_TRUE(vantry::test::code39Image(data).save(path));
        return path;
    }

    // A whole run: start-up, then whileRunning, then the normal end.
    template <typename WhileRunning>
    void run(WhileRunning whileRunning) {
        vantry::QtSettingsStore profile(profilePath());
        CVantryApp app(profile);
        ASSERT_TRUE(app.InitInstance());
        whileRunning(app);
        app.ExitInstance();
    }

    QTemporaryDir folder_;
};

TEST_F(StartupTest, TheFileNamedAtStartIsDecodedWithTheProfilesOptions) {
    const QString path = writeSymbol(QStringLiteral("start.png"), "AT-START");
    run([&](CVantryApp& app) {
        app.OpenStartupFile(path);
        CMainFrame* frame = app.mainFrame();
        ASSERT_TRUE(vantry::test::waitForDecode(*frame));
        EXPECT_EQ(frame->statusText(), path);
        ASSERT_EQ(frame->results().count(), 1u);
        EXPECT_STREQ(frame->results()[0].text.cStr(), "AT-START");
    });

    // The profile is loaded before the file is decoded: Code 128 alone finds nothing.
    {
        QSettings profile(profilePath(), QSettings::IniFormat);
        profile.setValue(QStringLiteral("Settings/BarcodeTypes"), vantry::SYM_CODE128);
    }
    run([&](CVantryApp& app) {
        app.OpenStartupFile(path);
        ASSERT_TRUE(vantry::test::waitForDecode(*app.mainFrame()));
        EXPECT_EQ(app.mainFrame()->results().count(), 0u);
        EXPECT_TRUE(app.mainFrame()->resultView()->showNotFound);
    });
}

TEST_F(StartupTest, ARelativeStartupPathIsShownInFull) {
    const QString path = writeSymbol(QStringLiteral("sub/relative.png"), "RELATIVE");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder_.path()));
    run([&](CVantryApp& app) {
        app.OpenStartupFile(QStringLiteral("sub/relative.png"));
        ASSERT_TRUE(vantry::test::waitForDecode(*app.mainFrame()));
        EXPECT_EQ(app.mainFrame()->statusText(), path);
        EXPECT_EQ(app.mainFrame()->results().count(), 1u);
    });
    QDir::setCurrent(previous);
}

TEST_F(StartupTest, TheLastFolderIsKeptOutsideTheSettingsSection) {
    const QString path = writeSymbol(QStringLiteral("photos/shelf.png"), "SHELF");
    run([](CVantryApp& app) { EXPECT_EQ(app.mainFrame()->lastFolder(), ""); });
    run([&](CVantryApp& app) { app.mainFrame()->DecodeFile(path); });
    {
        QSettings profile(profilePath(), QSettings::IniFormat);
        EXPECT_EQ(profile.value(QStringLiteral("LastFolder")).toString(), folder_.filePath(QStringLiteral("photos")));
        EXPECT_FALSE(profile.contains(QStringLiteral("Settings/LastFolder")));
    }
    // Read at the next start; a run that opens nothing keeps it.
    run([&](CVantryApp& app) {
        EXPECT_EQ(app.mainFrame()->lastFolder(), folder_.filePath(QStringLiteral("photos")));
    });
    run([&](CVantryApp& app) {
        EXPECT_EQ(app.mainFrame()->lastFolder(), folder_.filePath(QStringLiteral("photos")));
    });
}

}  // namespace
