// Start-up loads the ten profile keys after the main window shows; a normal
// end writes them back. Driven through the real INI profile in a scratch folder.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "app/win/main_frame.h"
#include "app/win/platform/qt_settings_store.h"
#include "app/win/vantry_app.h"

#include <optional>
#include <utility>

namespace {

using vantry::appOptions;
using vantry::DecodeOptions;

const char* const kKeys[] = {"BarcodeTypes",         "LinearFindBarcodes",  "LinearShowCheckDigit",
                             "LinearCode39EnableExtended", "LinearShowStartStop", "LinearUPCE2UPCA",
                             "LinearShowSymbologyID", "LinearVerifyCheckDigit", "LinearTryHarder",
                             "LinearReadAddOns", "LinearMinItfDigits"};

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        appOptions = DecodeOptions{};
    }

    QString profilePath() const { return folder_.filePath(QStringLiteral("Vantry.ini")); }

    void store(const char* key, qlonglong value) {
        QSettings profile(profilePath(), QSettings::IniFormat);
        profile.setValue(QStringLiteral("Settings/") + QLatin1String(key), value);
    }

    QVariant stored(const char* key) const {
        QSettings profile(profilePath(), QSettings::IniFormat);
        return profile.value(QStringLiteral("Settings/") + QLatin1String(key));
    }

    // A whole run: start-up, then the normal end, with checks in between.
    template <typename WhileRunning>
    void run(WhileRunning whileRunning) {
        vantry::QtSettingsStore profile(profilePath());
        CVantryApp app(profile);
        ASSERT_TRUE(app.InitInstance());
        ASSERT_NE(app.mainFrame(), nullptr);
        EXPECT_TRUE(app.mainFrame()->isVisible());
        whileRunning(app);
        app.ExitInstance();
        EXPECT_EQ(app.mainFrame(), nullptr);
    }

    QTemporaryDir folder_;
};

TEST_F(ProfileTest, FirstRunUsesTheDefaultsAndWritesEveryKey) {
    run([](CVantryApp&) {
        EXPECT_EQ(appOptions.symbologyMask, vantry::SYM_EVERY);
        EXPECT_EQ(appOptions.barcodesToFind, 1u);
        EXPECT_EQ(appOptions.showCheckDigit, 1);
        EXPECT_EQ(appOptions.code39Extended, 0);
        EXPECT_EQ(appOptions.showStartStop, 0);
        EXPECT_EQ(appOptions.upceToUpca, 0);
        EXPECT_EQ(appOptions.showSymbologyId, 0);
        EXPECT_EQ(appOptions.verifyCheckDigit, 0);
        EXPECT_EQ(appOptions.tryHarder, 1);
        EXPECT_EQ(appOptions.readAddOns, 0);
        EXPECT_EQ(appOptions.minItfDigits, 0);
        // Fields no key names keep the record's defaults.
        EXPECT_EQ(appOptions.reserved, 1);
        EXPECT_EQ(appOptions.runsOnly, 0);
        EXPECT_EQ(appOptions.traceOutline, 1);
    });
    const qlonglong written[] = {vantry::SYM_EVERY, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0};
    static_assert(std::size(written) == std::size(kKeys));
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        SCOPED_TRACE(kKeys[i]);
        ASSERT_TRUE(stored(kKeys[i]).isValid());
        EXPECT_EQ(stored(kKeys[i]).toLongLong(), written[i]);
    }
}

TEST_F(ProfileTest, AnyNonZeroFlagReadsAsOnAndIsWrittenBackAsOne) {
    store("LinearShowCheckDigit", 7);
    store("LinearShowStartStop", 7);
    run([](CVantryApp&) {
        EXPECT_EQ(appOptions.showCheckDigit, 1);
        EXPECT_EQ(appOptions.showStartStop, 1);
    });
    EXPECT_EQ(stored("LinearShowCheckDigit").toLongLong(), 1);
    EXPECT_EQ(stored("LinearShowStartStop").toLongLong(), 1);
}

TEST_F(ProfileTest, IntegerKeysSurviveUnchanged) {
    struct Case {
        const char* key;
        std::uint32_t value;
        std::uint32_t DecodeOptions::*field;
    };
    const Case cases[] = {
        {"BarcodeTypes", 0, &DecodeOptions::symbologyMask},
        {"BarcodeTypes", 0x3ff, &DecodeOptions::symbologyMask},
        {"BarcodeTypes", 0xffffffffu, &DecodeOptions::symbologyMask},
        {"LinearFindBarcodes", 0, &DecodeOptions::barcodesToFind},
        {"LinearFindBarcodes", 0xffffffffu, &DecodeOptions::barcodesToFind},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        appOptions = DecodeOptions{};
        store(c.key, c.value);
        run([&](CVantryApp&) { EXPECT_EQ(appOptions.*c.field, c.value); });
        // Read back through a fresh store, as the next start would.
        vantry::QtSettingsStore profile(profilePath());
        EXPECT_EQ(profile.readInteger("Settings", c.key, 12345), c.value);
    }
}

// Trying harder is on unless the profile says otherwise: with no profile
// file, with a file saved before the key existed, and not with a stored 0.
TEST_F(ProfileTest, TryingHarderIsOnUnlessTheProfileTurnedItOff) {
    const struct {
        const char* name;
        bool writeFile;
        std::optional<qlonglong> storedValue;
        std::uint8_t expected;
    } cases[] = {
        {"no profile file", false, std::nullopt, 1},
        {"a file without the key", true, std::nullopt, 1},
        {"a stored 0", true, 0, 0},
        {"a stored 1", true, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(profilePath());
        appOptions = DecodeOptions{};
        appOptions.tryHarder = 7;  // neither value: the load must set it
        if (c.writeFile) store("LinearShowStartStop", 1);
        if (c.storedValue) store("LinearTryHarder", *c.storedValue);
        ASSERT_EQ(QFile::exists(profilePath()), c.writeFile);
        run([&](CVantryApp&) {
            EXPECT_EQ(appOptions.tryHarder, c.expected);
            EXPECT_EQ(appOptions.showStartStop, c.writeFile ? 1 : 0);
        });
        EXPECT_EQ(stored("LinearTryHarder").toLongLong(), c.expected);
    }
}

// The fewest Interleaved 2 of 5 digits: kept as stored when it fits a byte;
// beyond that, or missing, it is 0, the engine's default of six.
TEST_F(ProfileTest, FewestItfDigitsFitsAByteOrFallsBackToTheDefault) {
    const std::pair<std::uint32_t, std::uint8_t> cases[] = {{0, 0}, {4, 4}, {255, 255}, {256, 0}, {0xffffffffu, 0}};
    for (const auto& [storedValue, expected] : cases) {
        SCOPED_TRACE(storedValue);
        appOptions = DecodeOptions{};
        store("LinearMinItfDigits", storedValue);
        run([&](CVantryApp&) { EXPECT_EQ(appOptions.minItfDigits, expected); });
        EXPECT_EQ(stored("LinearMinItfDigits").toLongLong(), expected);
    }
}

TEST_F(ProfileTest, OptionsChangedDuringARunAreReadAtTheNextStart) {
    run([](CVantryApp&) {
        appOptions.symbologyMask = vantry::SYM_CODE39;
        appOptions.barcodesToFind = 3;
        appOptions.verifyCheckDigit = 1;
        appOptions.tryHarder = 1;
        appOptions.readAddOns = 1;
        appOptions.minItfDigits = 4;
    });
    appOptions = DecodeOptions{};
    run([](CVantryApp&) {
        EXPECT_EQ(appOptions.symbologyMask, vantry::SYM_CODE39);
        EXPECT_EQ(appOptions.barcodesToFind, 3u);
        EXPECT_EQ(appOptions.verifyCheckDigit, 1);
        EXPECT_EQ(appOptions.tryHarder, 1);
        EXPECT_EQ(appOptions.readAddOns, 1);
        EXPECT_EQ(appOptions.minItfDigits, 4);
    });
}

}  // namespace
