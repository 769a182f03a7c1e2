/*
 * Checks how Settings takes values from a JSON file through Load and from "name=value" text
 * through Override, for the download timeout, the content public key and the sound font. The file
 * cases write a settings.json into a temporary directory and load it back. A refused value shows
 * in two places: the field keeps its default, and a LogCapture made before the call counts the
 * error.
 */
#include "app/Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/engine/LogCapture.h"
#include "support/TempDir.h"

// The time a song's file may take to download and the publisher's public key: from
// settings.json, overridable with --setting.

namespace vt {
namespace {

Settings LoadText(const std::string& text) {
    test::TempDir dir;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Load opens the file.
    std::ofstream(dir.File("settings.json")) << text;
    return Settings::Load(dir.File("settings.json"));
}

TEST(SettingsDownloadTimeout, IsAMinuteInTheShippedSettings) {
    const Settings shipped =
        Settings::Load((test::SourceDir() / "assets" / "settings.json").string());
    // This would also hold if the shipped file left the key out, since the default checked next is
    // 60 too.
    EXPECT_FLOAT_EQ(shipped.downloadTimeoutSeconds, 60);
    EXPECT_FLOAT_EQ(Settings{}.downloadTimeoutSeconds, 60);
}

TEST(SettingsDownloadTimeout, IsReadFromTheFileAndABadValueKeepsTheDefault) {
    EXPECT_FLOAT_EQ(LoadText(R"({"downloadTimeoutSeconds": 12.5})").downloadTimeoutSeconds, 12.5f);
    EXPECT_FLOAT_EQ(LoadText("{}").downloadTimeoutSeconds, 60);
    // Zero, a negative, a number far over a day's 86400 seconds, and a number written as a string
    // are each refused.
    for (const char* bad :
         {R"({"downloadTimeoutSeconds": 0})", R"({"downloadTimeoutSeconds": -5})",
          R"({"downloadTimeoutSeconds": 1e9})", R"({"downloadTimeoutSeconds": "30"})"}) {
        // A capture for each value keeps the expected count at one instead of a running total.
        LogCapture log;
        EXPECT_FLOAT_EQ(LoadText(bad).downloadTimeoutSeconds, 60) << bad;
        EXPECT_EQ(log.Count(Log::Level::Error), 1) << bad;
    }
}

struct OverrideCase {
    const char* assignment;
    bool accepted;
    float seconds;  // the setting afterwards
};

class SettingsTimeoutOverride : public ::testing::TestWithParam<OverrideCase> {};

TEST_P(SettingsTimeoutOverride, TakesOnlyATimeBetweenNothingAndADay) {
    LogCapture log;
    // Each case starts from fresh settings, so a refused assignment must leave the default of 60.
    Settings settings;
    EXPECT_EQ(settings.Override(GetParam().assignment), GetParam().accepted);
    EXPECT_FLOAT_EQ(settings.downloadTimeoutSeconds, GetParam().seconds);
    EXPECT_EQ(log.Count(Log::Level::Error), GetParam().accepted ? 0 : 1);
}

// The range leaves out 0 and includes its upper end: 86400 (24 x 60 x 60) is taken, 86401 is not.
// NaN needs its own case because every ordered comparison with it is false, so a plain "too small
// or too large" test would let it through. "30s" shows that a valid number followed by other text
// is refused as a whole.
INSTANTIATE_TEST_SUITE_P(Values, SettingsTimeoutOverride,
                         ::testing::Values(OverrideCase{"downloadTimeoutSeconds=30", true, 30},
                                           OverrideCase{"downloadTimeoutSeconds=0.25", true, 0.25f},
                                           OverrideCase{"downloadTimeoutSeconds=86400", true,
                                                        86400},
                                           OverrideCase{"downloadTimeoutSeconds=86401", false, 60},
                                           OverrideCase{"downloadTimeoutSeconds=0", false, 60},
                                           OverrideCase{"downloadTimeoutSeconds=-1", false, 60},
                                           OverrideCase{"downloadTimeoutSeconds=nan", false, 60},
                                           OverrideCase{"downloadTimeoutSeconds=30s", false, 60},
                                           OverrideCase{"downloadTimeoutSeconds=", false, 60}));

const std::string PublicKeyHex = "d5e92aa0429b41aea41f5d265a8e9d8208af0270f150e5b4bfe118f9bc342535";

// The publisher's public key is a setting like the content key: read from settings.json and
// open to --setting, so a build's own key and a publisher's reach the game the same way.
TEST(Settings, ReadTheContentPublicKeyAndLetItBeOverridden) {
    test::TempDir dir;
    // The last literal closes both the JSON string and the object around the inserted key.
    std::ofstream(dir.File("settings.json"))
        << R"({"contentKey": "00", "contentPublicKey": ")" << PublicKeyHex << R"("})";
    LogCapture log;
    Settings settings = Settings::Load(dir.File("settings.json"));
    EXPECT_EQ(settings.contentPublicKey, PublicKeyHex);
    EXPECT_EQ(log.Count(Log::Level::Error), 0);

    EXPECT_TRUE(settings.Override("contentPublicKey=" + std::string(64, 'a')));
    EXPECT_EQ(settings.contentPublicKey, std::string(64, 'a'));
    // A missing file gives an empty key. The error count was checked earlier, so this load is free
    // to log.
    EXPECT_TRUE(Settings::Load(dir.File("missing.json")).contentPublicKey.empty());
}

// The player's own songs are rendered with any General MIDI sound font: FluidR3 on the desktop,
// a smaller one where room is short.
TEST(Settings, TheSoundFontIsFluidR3UnlessTheFileOrTheCommandLineNamesAnother) {
    test::TempDir dir;
    EXPECT_EQ(Settings::Load(dir.File("missing.json")).soundFont,
              "/usr/share/sounds/sf2/FluidR3_GM.sf2");
    std::ofstream(dir.File("settings.json"))
        << R"({"soundFont": "/usr/share/sounds/sf2/TimGM6mb.sf2"})";
    Settings settings = Settings::Load(dir.File("settings.json"));
    EXPECT_EQ(settings.soundFont, "/usr/share/sounds/sf2/TimGM6mb.sf2");
    EXPECT_TRUE(settings.Override("soundFont=/tmp/other.sf2"));
    EXPECT_EQ(settings.soundFont, "/tmp/other.sf2");
}

TEST(Settings, APublicKeyThatIsNoTextIsNamedInTheLog) {
    test::TempDir dir;
    std::ofstream(dir.File("settings.json")) << R"({"contentPublicKey": 12})";
    LogCapture log;
    EXPECT_TRUE(Settings::Load(dir.File("settings.json")).contentPublicKey.empty());
    // Counts entries that contain the setting's name, whatever their level; a failure prints all
    // the captured texts.
    EXPECT_EQ(log.CountContaining("contentPublicKey"), 1) << testing::PrintToString(log.Texts());
}

}  // namespace
}  // namespace vt
