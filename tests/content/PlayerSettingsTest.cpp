/*
 * Checks that the player's settings start at their defaults, survive a restart, stay in range and
 * keep one audio offset per output. The fixture plays a restart by flushing the store to a JSON
 * file in a temporary folder, then building a new store and new settings from that file. Each
 * launch destroys the settings of the one before, so a reference got earlier must not be used
 * after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/PlayerSettings.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/LogCapture.h"
#include "support/TempDir.h"

namespace vt {
namespace {

class PlayerSettingsTest : public testing::Test {
protected:
    std::string Path() const { return dir.File("prefs.json"); }
    // A launch: the store read from the disk again, the settings read from it.
    PlayerSettings& Launch(const std::string& output = "Speakers") {
        // The settings work on the store they were given, so they go before it does.
        settings.reset();
        // The first launch of a test has no store yet; later ones must write theirs out before the
        // file is read again.
        if (store)
            store->Flush();
        store.reset();
        store = std::make_unique<KeyValueStore>(Path());
        settings = std::make_unique<PlayerSettings>(*store, output);
        return *settings;
    }

    // Members are destroyed in reverse order: settings, store, then the folder holding its file.
    test::TempDir dir;
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<PlayerSettings> settings;
};

TEST_F(PlayerSettingsTest, AFirstLaunchHasFullVolumesNoOffsetVibrationAndFullFlashes) {
    PlayerSettings& s = Launch();
    EXPECT_EQ(s.musicVolume(), 1.0f);
    EXPECT_EQ(s.effectsVolume(), 1.0f);
    EXPECT_EQ(s.audioOffsetMs(), 0);
    EXPECT_TRUE(s.vibration());
    EXPECT_FALSE(s.reducedFlashing());
}

TEST_F(PlayerSettingsTest, ChangesAreToldAtOnceAndReadBackAfterARestart) {
    {
        PlayerSettings& s = Launch();
        int told = 0;
        // The inner block ends this subscription before the next launch destroys the settings it
        // listens to.
        const Subscription listening(s.onChanged, [&told](const PlayerSettings&) { ++told; });
        s.SetMusicVolume(0.4f);
        s.SetEffectsVolume(0.75f);
        s.SetAudioOffsetMs(-37);
        s.SetVibration(false);
        s.SetReducedFlashing(true);
        EXPECT_EQ(told, 5);
        EXPECT_FLOAT_EQ(s.musicVolume(), 0.4f);
    }
    PlayerSettings& again = Launch();
    EXPECT_FLOAT_EQ(again.musicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(again.effectsVolume(), 0.75f);
    EXPECT_EQ(again.audioOffsetMs(), -37);
    EXPECT_FALSE(again.vibration());
    EXPECT_TRUE(again.reducedFlashing());
}

TEST_F(PlayerSettingsTest, EachOutputKeepsItsOwnOffset) {
    Launch("Speakers").SetAudioOffsetMs(20);
    PlayerSettings& headphones = Launch("Bluetooth headphones");
    EXPECT_EQ(headphones.audioOffsetMs(), 0);
    headphones.SetAudioOffsetMs(180);
    // Switching the output of running settings loads that output's stored offset, 20, and leaves
    // the 180 under the headphones' own key.
    headphones.SetOutputName("Speakers");
    EXPECT_EQ(headphones.audioOffsetMs(), 20);
    EXPECT_EQ(Launch("Bluetooth headphones").audioOffsetMs(), 180);
}

TEST_F(PlayerSettingsTest, ValuesOutOfRangeAreBroughtIntoRange) {
    PlayerSettings& s = Launch();
    s.SetMusicVolume(3.0f);
    s.SetAudioOffsetMs(-5000);
    EXPECT_EQ(s.musicVolume(), 1.0f);
    EXPECT_EQ(s.audioOffsetMs(), PlayerSettings::kMinOffsetMs);
    // What is kept is what is used, so the next launch finds nothing to mend.
    EXPECT_EQ(store->GetInt(PlayerSettings::OffsetKey("Speakers"), 0),
              PlayerSettings::kMinOffsetMs);
    // A damaged store: a volume of 250 % and an offset of 9 s.
    store->SetInt(PlayerSettings::KEY_EFFECTS_VOLUME, 250);
    store->SetInt(PlayerSettings::OffsetKey("Speakers"), 9000);
    LogCapture log;
    PlayerSettings& again = Launch();
    EXPECT_EQ(again.effectsVolume(), 1.0f);
    EXPECT_EQ(again.audioOffsetMs(), PlayerSettings::kMaxOffsetMs);
    EXPECT_EQ(log.CountContaining("out of range"), 2);
}

}  // namespace
}  // namespace vt
