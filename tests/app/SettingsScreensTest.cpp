#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "app/AwayPause.h"
#include "app/SettingsApplier.h"
#include "app/SoundBank.h"
#include "content/LatencyCalibration.h"
#include "content/PlayerSettings.h"
#include "gameplay/FlashGate.h"
#include "platform/audio/AudioOutput.h"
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

// An output that says it holds reportedLatency before the sound is heard.
class TellingOutput : public AudioOutput {
public:
    TellingOutput(const HeadlessBackend& backend, double reportedLatency)
        : mBackend(backend), mLatency(reportedLatency) {}
    std::string name() const override { return outputName; }
    int frequency() const override { return 44100; }
    std::optional<AudioTimestamp> timestamp() const override {
        const double now = mBackend.Now();
        return AudioTimestamp{std::llround((now - mLatency) * 44100), now, true};
    }
    std::string outputName = "telling";

private:
    const HeadlessBackend& mBackend;
    double mLatency;
};

class CalibrationScreenTest : public EngineFixture {
protected:
    CalibrationScreenTest() {
        output = std::make_shared<TellingOutput>(backend, 0.08);
        engine->SetService<AudioOutput>(output);
        GameObject& object = Create("PopupCalibration");
        clicks = &object.AddComponent<AudioSource>();
        clicks->SetClip(SoundBank::CalibrationClicks());
        popup = &object.AddComponent<PopupCalibration>();
        popup->Clicks = clicks;
        popup->ClickLight = &Create("Light", &object.transform());
        popup->TextStatus = &Create("Status", &object.transform()).AddComponent<Text>();
        Frames(1);
    }
    // The click track's position the output says is heard at a moment of the virtual clock.
    double Heard(double at) const {
        const Mixer& mixer = engine->Service<Mixer>();
        return clicks->TimeAtFrame(mixer.HeardFrame(output.get(), at, 0));
    }
    // Plays the track through with a player who hears it lateMs later than the output says and
    // presses the space bar on each click they hear (with a little unsteadiness), for the first
    // beats only. Each press comes between two frames, at its own moment.
    void TapAlong(double lateMs, int beats) {
        const int jitterMs[] = {20, -15, 5, -25, 10, 0, -5, 15, -10, 25, -20, 5};
        popup->StartTapping();
        int next = 0;
        while (popup->phase() == PopupCalibration::Phase::Tapping) {
            const double now = backend.Now();
            if (next < beats) {
                const double due =
                    LatencyCalibration::BeatTime(next) + (lateMs + jitterMs[next % 12]) / 1000;
                const double late = Heard(now) - due;
                if (late >= 0) {
                    backend.PressKeyAt(KeyCode::Space, now - late);
                    ++next;
                }
            }
            Frames(1);
            lightSeen = lightSeen || popup->ClickLight->activeSelf();
            if (popup->phase() == PopupCalibration::Phase::Tapping)
                musicSilent = musicSilent && engine->Service<Mixer>().busGain(AudioBus::Music) == 0;
        }
    }

    std::shared_ptr<TellingOutput> output;
    AudioSource* clicks = nullptr;
    PopupCalibration* popup = nullptr;
    bool lightSeen = false;
    bool musicSilent = true;
};

class CalibrationLatency : public CalibrationScreenTest,
                           public ::testing::WithParamInterface<int> {};

TEST_P(CalibrationLatency, TapsAlongTheClicksBecomeTheAudioOffset) {
    const int lateMs = GetParam();
    TapAlong(lateMs, LatencyCalibration::kBeats);
    EXPECT_EQ(popup->phase(), PopupCalibration::Phase::Done);
    EXPECT_EQ(popup->calibration().tapCount(), LatencyCalibration::kBeats);
    ASSERT_TRUE(popup->result().has_value());
    // What the output tells is not the player's offset; the presses are timed by themselves, not
    // by the frame that saw them; the unsteadiness averages out.
    EXPECT_NEAR(*popup->result(), lateMs, 3);
    EXPECT_EQ(engine->Service<PlayerSettings>().audioOffsetMs(), *popup->result());
    EXPECT_FALSE(clicks->isPlaying());
    EXPECT_TRUE(lightSeen);
    EXPECT_TRUE(musicSilent);
    EXPECT_EQ(engine->Service<Mixer>().busGain(AudioBus::Music), 1.0f) << "the music is back";
}

INSTANTIATE_TEST_SUITE_P(Outputs, CalibrationLatency, ::testing::Values(0, 150, 300, 400, -200));

TEST_F(CalibrationScreenTest, TheStatusCountsTheTapsAndTheLightFollowsTheClicks) {
    popup->StartTapping();
    for (int i = 0; i < 2; ++i) {
        backend.PressKey(KeyCode::Return);
        Frames(2);
    }
    EXPECT_NE(popup->TextStatus->text().find("2 taps"), std::string::npos)
        << popup->TextStatus->text();
    // The light is on just after a click is heard, and off between clicks.
    while (Heard(backend.Now()) < LatencyCalibration::BeatTime(2) + 0.05)
        Frames(1);
    EXPECT_TRUE(popup->ClickLight->activeSelf());
    while (Heard(backend.Now()) < LatencyCalibration::BeatTime(2) + 0.6)
        Frames(1);
    EXPECT_FALSE(popup->ClickLight->activeSelf());
}

TEST_F(CalibrationScreenTest, TooFewTapsLeaveTheOffsetAsItWas) {
    engine->Service<PlayerSettings>().SetAudioOffsetMs(35);
    TapAlong(60, 5);
    EXPECT_EQ(popup->phase(), PopupCalibration::Phase::Done);
    EXPECT_FALSE(popup->result().has_value());
    EXPECT_EQ(engine->Service<PlayerSettings>().audioOffsetMs(), 35);
}

// Each sound output keeps its own offset, and the one playing is followed while the game runs.
TEST_F(CalibrationScreenTest, AnotherOutputBringsItsOwnOffset) {
    Create("Settings").AddComponent<SettingsApplier>();
    Frames(1);
    PlayerSettings& settings = engine->Service<PlayerSettings>();
    EXPECT_EQ(settings.outputName(), "telling");
    settings.SetAudioOffsetMs(120);
    output->outputName = "headset";
    Frames(1);
    EXPECT_EQ(settings.outputName(), "headset");
    EXPECT_EQ(settings.audioOffsetMs(), 0);
    settings.SetAudioOffsetMs(-40);
    output->outputName = "telling";
    Frames(1);
    EXPECT_EQ(settings.audioOffsetMs(), 120);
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
