#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/AwayPause.h"
#include "app/SettingsApplier.h"
#include "app/SoundBank.h"
#include "content/LatencyCalibration.h"
#include "content/PlayerSettings.h"
#include "gameplay/FlashGate.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"
#include "screens/PopupCalibration.h"
#include "screens/PopupSettings.h"
#include "support/EngineFixture.h"

namespace vt::test {
namespace {

class SettingsScreensTest : public EngineFixture {
protected:
    PopupSettings& MakeSettingsScreen() {
        GameObject& object = Create("PopupSettings");
        PopupSettings& popup = object.AddComponent<PopupSettings>();
        popup.TextMusic = &Create("Music").AddComponent<Text>();
        popup.TextOffset = &Create("Offset").AddComponent<Text>();
        popup.TextReducedFlashing = &Create("Flashing").AddComponent<Text>();
        return popup;
    }
    // The next launch: a new engine on the same data folder, as the program starts again.
    void Relaunch() {
        engine->FlushPrefs();
        engine.reset();
        nextBackend = std::make_unique<HeadlessBackend>();
        Engine::Options options;
        options.dataPath = dataDir.str();
        engine = std::make_unique<Engine>(*nextBackend, options);
        engine->scenes().Register("Test", [](Scene&) {});
        engine->scenes().LoadScene("Test");
        Frames(1);
    }
    void TearDown() override {
        engine.reset();
        nextBackend.reset();
    }

    std::unique_ptr<HeadlessBackend> nextBackend;
};

TEST_F(SettingsScreensTest, ChangesOnTheScreenApplyAtOnceAndAgainAfterARestart) {
    Create("Settings").AddComponent<SettingsApplier>();
    PopupSettings& popup = MakeSettingsScreen();
    Frames(1);
    Mixer& mixer = engine->Service<Mixer>();
    EXPECT_EQ(mixer.busGain(AudioBus::Music), 1.0f);
    popup.StepMusic(-3);
    popup.StepOffset(4);
    popup.ToggleReducedFlashing();
    // At once: the mixer, the flashes and the labels.
    EXPECT_FLOAT_EQ(mixer.busGain(AudioBus::Music), 0.7f);
    EXPECT_EQ(mixer.busGain(AudioBus::Effects), 1.0f);
    EXPECT_TRUE(engine->Service<FlashGate>().reduced());
    EXPECT_EQ(popup.TextMusic->text(), "70 %");
    EXPECT_EQ(popup.TextOffset->text(), "+20 ms");
    EXPECT_EQ(popup.TextReducedFlashing->text(), "ON");

    Relaunch();
    Create("Settings").AddComponent<SettingsApplier>();
    Frames(1);
    EXPECT_FLOAT_EQ(engine->Service<Mixer>().busGain(AudioBus::Music), 0.7f);
    EXPECT_TRUE(engine->Service<FlashGate>().reduced());
    EXPECT_EQ(engine->Service<PlayerSettings>().audioOffsetMs(), 20);
    EXPECT_EQ(engine->Service<PlayerSettings>().outputName(), "default");
}

class CalibrationScreenTest : public EngineFixture {
protected:
    CalibrationScreenTest() {
        GameObject& object = Create("PopupCalibration");
        clicks = &object.AddComponent<AudioSource>();
        clicks->SetClip(SoundBank::CalibrationClicks());
        popup = &object.AddComponent<PopupCalibration>();
        popup->Clicks = clicks;
        Frames(1);
    }
    // Plays the track through, pressing the space bar when the track is lateMs past a beat,
    // for the first beats only.
    void TapAlong(double lateMs, int beats) {
        popup->StartTapping();
        int next = 0;
        while (popup->phase() == PopupCalibration::Phase::Tapping) {
            if (next < beats &&
                clicks->time() >= LatencyCalibration::BeatTime(next) + lateMs / 1000) {
                backend.PressKey(KeyCode::Space);
                ++next;
            }
            Frames(1);
        }
    }

    AudioSource* clicks = nullptr;
    PopupCalibration* popup = nullptr;
};

TEST_F(CalibrationScreenTest, TapsAlongTheClicksBecomeTheAudioOffset) {
    TapAlong(100, LatencyCalibration::kBeats);
    EXPECT_EQ(popup->phase(), PopupCalibration::Phase::Done);
    EXPECT_EQ(popup->calibration().tapCount(), LatencyCalibration::kBeats);
    ASSERT_TRUE(popup->result().has_value());
    // A tap is seen in the frame after the press: up to two frames late on the track.
    EXPECT_GE(*popup->result(), 100);
    EXPECT_LE(*popup->result(), 100 + 34);
    EXPECT_EQ(engine->Service<PlayerSettings>().audioOffsetMs(), *popup->result());
    EXPECT_FALSE(clicks->isPlaying());
}

TEST_F(CalibrationScreenTest, TooFewTapsLeaveTheOffsetAsItWas) {
    engine->Service<PlayerSettings>().SetAudioOffsetMs(35);
    TapAlong(60, 5);
    EXPECT_EQ(popup->phase(), PopupCalibration::Phase::Done);
    EXPECT_FALSE(popup->result().has_value());
    EXPECT_EQ(engine->Service<PlayerSettings>().audioOffsetMs(), 35);
}

// The menu's preview waits while the window has lost its focus and plays on from the same place.
TEST_F(SettingsScreensTest, ThePreviewPausesWhileThePlayerIsAway) {
    GameObject& object = Create("Preview");
    AudioSource& preview = object.AddComponent<AudioSource>();
    preview.SetClip(SoundBank::CalibrationClicks());
    object.AddComponent<AwayPause>().Source = &preview;
    preview.Play();
    Frames(30);
    engine->SetApplicationPaused(true);
    Frames(1);
    const double at = preview.time();
    EXPECT_FALSE(preview.isPlaying());
    Frames(30);
    EXPECT_EQ(preview.time(), at);
    engine->SetApplicationPaused(false);
    EXPECT_TRUE(preview.isPlaying());
    Frames(30);
    EXPECT_NEAR(preview.time(), at + 0.5, 1.0 / 44100);
}

// A preview the menu starts while the player is away waits for them as well.
TEST_F(SettingsScreensTest, APreviewStartedWhileThePlayerIsAwayWaitsForThem) {
    GameObject& object = Create("Preview");
    AudioSource& preview = object.AddComponent<AudioSource>();
    preview.SetClip(SoundBank::CalibrationClicks());
    object.AddComponent<AwayPause>().Source = &preview;
    engine->SetApplicationPaused(true);
    Frames(1);
    preview.Play();
    Frames(30);
    EXPECT_FALSE(preview.isPlaying());
    // Held in the frame it started in, not half a second on.
    EXPECT_LT(preview.time(), 0.05);
    engine->SetApplicationPaused(false);
    EXPECT_TRUE(preview.isPlaying());
}

}  // namespace
}  // namespace vt::test
