#include "app/Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/engine/LogCapture.h"
#include "support/TempDir.h"

// The time a song's file may take to download: from settings.json, overridable with --setting.

namespace vt {
namespace {

Settings LoadText(const std::string& text) {
    test::TempDir dir;
    std::ofstream(dir.File("settings.json")) << text;
    return Settings::Load(dir.File("settings.json"));
}

TEST(SettingsDownloadTimeout, IsAMinuteInTheShippedSettings) {
    const Settings shipped =
        Settings::Load((test::SourceDir() / "assets" / "settings.json").string());
    EXPECT_FLOAT_EQ(shipped.downloadTimeoutSeconds, 60);
    EXPECT_FLOAT_EQ(Settings{}.downloadTimeoutSeconds, 60);
}

TEST(SettingsDownloadTimeout, IsReadFromTheFileAndABadValueKeepsTheDefault) {
    EXPECT_FLOAT_EQ(LoadText(R"({"downloadTimeoutSeconds": 12.5})").downloadTimeoutSeconds, 12.5f);
    EXPECT_FLOAT_EQ(LoadText("{}").downloadTimeoutSeconds, 60);
    for (const char* bad :
         {R"({"downloadTimeoutSeconds": 0})", R"({"downloadTimeoutSeconds": -5})",
          R"({"downloadTimeoutSeconds": 1e9})", R"({"downloadTimeoutSeconds": "30"})"}) {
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
    Settings settings;
    EXPECT_EQ(settings.Override(GetParam().assignment), GetParam().accepted);
    EXPECT_FLOAT_EQ(settings.downloadTimeoutSeconds, GetParam().seconds);
    EXPECT_EQ(log.Count(Log::Level::Error), GetParam().accepted ? 0 : 1);
}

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

}  // namespace
}  // namespace vt
