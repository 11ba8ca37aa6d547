/*
 * Checks how decode options survive a round trip through an INI file. exchangeSettings moves a
 * DecodeOptions out of a QtSettingsStore when its last argument is true and into it when false,
 * while a separate QSettings looks at the stored text. The fixture's temporary folder keeps tests
 * apart; within a test, the write, load, save and inspect steps share one file, so their order
 * matters. The helpers open a store of their own and drop it on return, so values pass between
 * steps by way of the file.
 */
#include "app/win/platform/qt_settings_store.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "scan/settings.h"

namespace vantry {
namespace {

class QtSettingsStoreTest : public testing::Test {
protected:
    // The file need not exist yet: a test that never calls writeProfile starts from a missing
    // profile, which is how a first run is played out.
    QString iniPath() const { return dir_.filePath("profile.ini"); }

    // WriteOnly truncates, so a call replaces the whole profile, including what an earlier case
    // saved. The file closes at the end of the function, before a store opens it. ASSERT_TRUE
    // requires a function that returns void.
    void writeProfile(const QByteArray& text) {
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Reads past the store under test, so the name of the group and the textual form of the value
    // are checked too. A missing key comes back as an empty string and fails the comparison.
    QString storedText(const char* key) {
        QSettings ini(iniPath(), QSettings::IniFormat);
        return ini.value(QStringLiteral("Settings/") + key).toString();
    }

    DecodeOptions loadProfile() {
        DecodeOptions options;
        QtSettingsStore store(iniPath());
        exchangeSettings(options, store, true);
        return options;
    }

    // Taken by value because exchangeSettings serves both directions on the same argument; the
    // copy lets callers pass a const result of loadProfile.
    void saveProfile(DecodeOptions options) {
        QtSettingsStore store(iniPath());
        exchangeSettings(options, store, false);
    }

    QTemporaryDir dir_;
};

TEST_F(QtSettingsStoreTest, TheUserProfileIsAnIniFileNamedForTheApplication) {
    QtSettingsStore store;
    // Only the tail of the path is compared, since the leading folder depends on the user and the
    // platform.
    EXPECT_TRUE(store.fileName().endsWith("/Local AppWizard-Generated Applications/Vantry.ini"))
        << store.fileName().toStdString();
}

TEST_F(QtSettingsStoreTest, FirstRunReadsTheDefaultsAndSavesAllTenKeys) {
    const DecodeOptions loaded = loadProfile();
    EXPECT_EQ(loaded.symbologyMask, SYM_EVERY);
    EXPECT_EQ(loaded.barcodesToFind, 1u);
    EXPECT_EQ(loaded.showCheckDigit, 1);
    EXPECT_EQ(loaded.tryHarder, 1);
    // The flags are 0 or 1, so the sum is 0 only when all six are off.
    EXPECT_EQ(loaded.code39Extended + loaded.showStartStop + loaded.upceToUpca + loaded.showSymbologyId +
                  loaded.verifyCheckDigit + loaded.readAddOns,
              0);

    saveProfile(loaded);
    // A save writes keys that still hold their defaults, so all ten must be present. The mask is
    // stored in decimal: 8191 is 2^13 - 1, the thirteen low bits set.
    const struct {
        const char* key;
        const char* text;
    } expected[] = {
        {"BarcodeTypes", "8191"},        {"LinearFindBarcodes", "1"},    {"LinearShowCheckDigit", "1"},
        {"LinearCode39EnableExtended", "0"}, {"LinearShowStartStop", "0"}, {"LinearUPCE2UPCA", "0"},
        {"LinearShowSymbologyID", "0"},  {"LinearVerifyCheckDigit", "0"},
        {"LinearTryHarder", "1"},        {"LinearReadAddOns", "0"},
    };
    for (const auto& e : expected) EXPECT_EQ(storedText(e.key), e.text) << e.key;
}

// One profile text, the values it must load as, and the text a save must then leave. The saved
// columns are strings because the written form matters: a count read from -1 is saved as
// 4294967295.
struct StoredCase {
    const char* name;
    QByteArray profile;
    std::uint32_t mask;
    std::uint32_t count;
    std::uint8_t showCheckDigit;
    const char* savedMask;
    const char* savedCount;
    const char* savedShowCheckDigit;
};

// Keys absent from a profile fall back to mask 8191, count 1 and flag 1, hence the recurring
// numbers. Flags collapse to 0 or 1, whereas masks and counts are kept as they are, zero included.
// -1 wraps to 2^32 - 1 = 4294967295, but 4294967296 is out of range and yields the default 1, not
// a wrapped 0.
const StoredCase storedCases[] = {
    {"flag 7 reads as on and is saved as 1", "[Settings]\nLinearShowCheckDigit=7\n", 8191, 1, 1, "8191", "1", "1"},
    {"flag 0 reads as off", "[Settings]\nLinearShowCheckDigit=0\n", 8191, 1, 0, "8191", "1", "0"},
    {"mask with a bit above the nine kept", "[Settings]\nBarcodeTypes=1023\n", 1023, 1, 1, "1023", "1", "1"},
    {"the nine saved before the later symbologies keep their choice", "[Settings]\nBarcodeTypes=511\n", 511, 1, 1,
     "511", "1", "1"},
    {"mask 0 kept", "[Settings]\nBarcodeTypes=0\n", 0, 1, 1, "0", "1", "1"},
    {"count 0 kept", "[Settings]\nLinearFindBarcodes=0\n", 8191, 0, 1, "8191", "0", "1"},
    {"count with all 32 bits kept", "[Settings]\nLinearFindBarcodes=4294967295\n", 8191, 4294967295u, 1, "8191",
     "4294967295", "1"},
    {"negative value wraps as 32 bits", "[Settings]\nLinearFindBarcodes=-1\n", 8191, 4294967295u, 1, "8191",
     "4294967295", "1"},
    {"text is unreadable and falls back", "[Settings]\nBarcodeTypes=lots\nLinearShowCheckDigit=yes\n", 8191, 1, 1,
     "8191", "1", "1"},
    {"a number beyond 32 bits falls back", "[Settings]\nLinearFindBarcodes=4294967296\n", 8191, 1, 1, "8191", "1",
     "1"},
    {"a profile saved before the try-harder key existed", "[Settings]\nBarcodeTypes=2\nLinearFindBarcodes=3\n"
     "LinearShowCheckDigit=0\nLinearCode39EnableExtended=0\nLinearShowStartStop=0\nLinearUPCE2UPCA=0\n"
     "LinearShowSymbologyID=0\nLinearVerifyCheckDigit=0\n", 2, 3, 0, "2", "3", "0"},
    {"a profile saved before the add-on key existed", "[Settings]\nBarcodeTypes=8\nLinearFindBarcodes=2\n"
     "LinearShowCheckDigit=0\nLinearCode39EnableExtended=0\nLinearShowStartStop=0\nLinearUPCE2UPCA=0\n"
     "LinearShowSymbologyID=0\nLinearVerifyCheckDigit=0\nLinearTryHarder=1\n", 8, 2, 0, "8", "2", "0"},
    {"keys outside the section are not ours", "[Other]\nBarcodeTypes=2\n", 8191, 1, 1, "8191", "1", "1"},
};

TEST_F(QtSettingsStoreTest, StoredValuesReachTheOptionsAndAreSavedBack) {
    for (const StoredCase& c : storedCases) {
        SCOPED_TRACE(c.name);
        // Must come before the load: it wipes the ten keys saved by the previous case, which would
        // otherwise hide a missing-key fallback.
        writeProfile(c.profile);
        const DecodeOptions loaded = loadProfile();
        EXPECT_EQ(loaded.symbologyMask, c.mask);
        EXPECT_EQ(loaded.barcodesToFind, c.count);
        EXPECT_EQ(loaded.showCheckDigit, c.showCheckDigit);
        saveProfile(loaded);
        EXPECT_EQ(storedText("BarcodeTypes"), c.savedMask);
        EXPECT_EQ(storedText("LinearFindBarcodes"), c.savedCount);
        EXPECT_EQ(storedText("LinearShowCheckDigit"), c.savedShowCheckDigit);
    }
}

TEST_F(QtSettingsStoreTest, ChangedOptionsAreReadBackAtTheNextStart) {
    DecodeOptions changed;
    // Nine of the ten values differ from the first-run defaults, so a key lost on the way would
    // come back as its default and be noticed.
    changed.symbologyMask = SYM_CODE39 | SYM_EAN13;
    changed.barcodesToFind = 5;
    changed.showCheckDigit = 0;
    changed.code39Extended = 1;
    changed.showStartStop = 1;
    changed.upceToUpca = 1;
    changed.showSymbologyId = 1;
    changed.verifyCheckDigit = 1;
    changed.tryHarder = 1;
    changed.readAddOns = 1;
    saveProfile(changed);

    const DecodeOptions loaded = loadProfile();
    EXPECT_EQ(loaded.symbologyMask, SYM_CODE39 | SYM_EAN13);
    EXPECT_EQ(loaded.barcodesToFind, 5u);
    EXPECT_EQ(loaded.showCheckDigit, 0);
    EXPECT_EQ(loaded.code39Extended, 1);
    EXPECT_EQ(loaded.showStartStop, 1);
    EXPECT_EQ(loaded.upceToUpca, 1);
    EXPECT_EQ(loaded.showSymbologyId, 1);
    EXPECT_EQ(loaded.verifyCheckDigit, 1);
    EXPECT_EQ(loaded.tryHarder, 1);
    EXPECT_EQ(loaded.readAddOns, 1);
}

TEST_F(QtSettingsStoreTest, TextWithoutASectionLivesOutsideEveryGroup) {
    const std::string folder = "/home/ana/Pictures/\xc3\xa9tiquettes";  // UTF-8 survives
    {
        // The inner scope ends the store's life before QSettings opens the same file. The first
        // read finds no such key and gives empty text.
        QtSettingsStore store(iniPath());
        EXPECT_EQ(store.readText("", "LastFolder"), "");
        store.writeText("", "LastFolder", folder);
        // A key inside a section is written as well, so that childGroups has one group to report
        // and would reveal a second one made for LastFolder.
        store.writeInteger("Settings", "BarcodeTypes", 2);
    }
    QSettings ini(iniPath(), QSettings::IniFormat);
    EXPECT_EQ(ini.value("LastFolder").toString().toStdString(), folder);
    EXPECT_EQ(ini.childGroups(), QStringList{"Settings"});
    QtSettingsStore store(iniPath());
    EXPECT_EQ(store.readText("", "LastFolder"), folder);
}

}  // namespace
}  // namespace vantry
