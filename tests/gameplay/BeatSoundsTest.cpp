#include "gameplay/BeatSounds.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "foundations/Config.h"
#include "gameplay/GameplayRig.h"
#include "support/EngineFixture.h"

namespace vt::test {
namespace {

constexpr int kRate = 44100;
constexpr int kClickFrames = 200;

// A loud square click at the very first sample: its onset is exact to the sample.
std::shared_ptr<AudioClip> Click() {
    AudioClip::Samples samples(kClickFrames, 16000);
    return AudioClip::Create("click", std::move(samples), 1, kRate);
}

// The scheduler on the headless device, its song silent and the pass's chime and the boss's shot
// clicks, so that what the device takes holds the clicks alone, each where it sounded.
class BeatSoundsTest : public EngineFixture {
protected:
    void SetUp() override {
        rig = MakeGameplay(*engine, 30);
        rig.rider->GetComponent<AudioSource>()->SetClip(Click());
        rig.boss->PSFire->GetComponent<AudioSource>()->SetClip(Click());
        Frames(1);
    }
    void StartRun(const std::vector<float>& times) {
        rig.rider->Init();
        rig.boss->Init(&rig.rider->transform(), false);
        rig.mgr->mNotes = Notes(times);
        firstNote = times.front();
        rig.mgr->Init(0);
    }
    // Runs until the song time, keeping the rider beside each vehicle as it comes (at the side
    // nearer the middle), or right on it when it should not be perfect.
    void RunUntil(double songTime, float besideBy) {
        while (rig.mgr->currentTime() < songTime) {
            if (const Obstacle* next = Next())
                Steer(next->transform().position().x, besideBy);
            engine->RunFrame();
            const std::vector<int16_t>& block = backend.audio().lastBlock();
            heard.insert(heard.end(), block.begin(), block.end());
        }
    }
    const Obstacle* Next() const {
        const Obstacle* next = nullptr;
        for (GameObject* object : rig.mgr->pool()) {
            const Obstacle* o = object->GetComponent<Obstacle>();
            if (o->state() == Obstacle::STATE::MOVE &&
                (!next || o->timer().GetTime() < next->timer().GetTime()))
                next = o;
        }
        return next;
    }
    void Steer(float obstacleX, float besideBy) {
        const float side = obstacleX > 0 ? -1.0f : 1.0f;
        rig.rider->transform().SetPosition({obstacleX + side * besideBy, 0, 0});
    }
    // The frames where a click starts, counted from the run's start (the song's first sample is the
    // first the device took after it).
    std::vector<double> Onsets() const {
        std::vector<double> onsets;
        size_t quiet = kClickFrames;
        for (size_t frame = 0; frame < heard.size() / 2; ++frame) {
            const bool loud = std::abs(heard[frame * 2]) > 1000;
            if (loud && quiet >= kClickFrames / 2)
                onsets.push_back(static_cast<double>(frame));
            quiet = loud ? 0 : quiet + 1;
        }
        return onsets;
    }
    // Frames that hold click sound.
    size_t LoudFrames() const {
        size_t loud = 0;
        for (size_t frame = 0; frame < heard.size() / 2; ++frame)
            loud += std::abs(heard[frame * 2]) > 1000 ? 1 : 0;
        return loud;
    }
    double NoteFrame(double noteTime) const {
        // The song started ahead of the clock by the delay: its sample at the note's time.
        const double songPosition0 = rig.mgr->audioLead() + (firstNote - Config::ObstacleMoveTime);
        return (noteTime - songPosition0) * kRate;
    }

    GameplayRig rig;
    std::vector<float> times{5.0f, 5.9f, 6.3f, 6.45f, 7.7f};
    double firstNote = 0;
    std::vector<int16_t> heard;
};

TEST_F(BeatSoundsTest, APerfectPassChimesOnItsNoteToTheSample) {
    StartRun(times);
    RunUntil(times.back() + 0.5, 0.44f);
    const std::vector<double> onsets = Onsets();
    ASSERT_EQ(onsets.size(), times.size());
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(onsets[i], NoteFrame(times[i]), 1.0) << "note " << i;
}

TEST_F(BeatSoundsTest, AChimeTheBeatDoesNotEarnIsCutAtTheBeat) {
    StartRun({5.0f, 7.0f});
    // Beside the first vehicle until its chime is placed, then onto it.
    RunUntil(5.0 - Config::AudioDelayTime + 0.01, 0.44f);
    ASSERT_EQ(Onsets().size(), 1u) << "placed on the song already";
    rig.rider->transform().SetPosition({Next() ? Next()->transform().position().x : 0.0f, 0, 0});
    RunUntil(7.5, 0);
    // Heard from the note to the beat, the output's delay, and no more; nothing at the second.
    EXPECT_LE(LoudFrames(), static_cast<size_t>((Config::AudioDelayTime + 1.0 / 60) * kRate));
    EXPECT_EQ(Onsets().size(), 1u);
}

TEST_F(BeatSoundsTest, APerfectForeseenLateChimesLateNotNever) {
    StartRun({5.0f, 7.0f});
    // On the vehicle until its chime would have been placed, then beside it just before the beat:
    // the chime sounds once it is foreseen, late by what the mixer had rendered by then.
    RunUntil(5.0 - 0.03, 0);
    if (const Obstacle* next = Next())
        Steer(next->transform().position().x, 0.44f);
    RunUntil(5.2, 0.44f);
    const std::vector<double> onsets = Onsets();
    ASSERT_EQ(onsets.size(), 1u);
    // As soon as the beat has come: the output's delay after the note, within a frame.
    EXPECT_GE(onsets[0], NoteFrame(5.0));
    EXPECT_LE(onsets[0], NoteFrame(5.0) + (Config::AudioDelayTime + 2.0 / 60) * kRate);
}

// A rider gliding on a held key is foreseen where the glide takes it by the beat.
TEST_F(BeatSoundsTest, AGlideIntoAPerfectPassChimesOnItsNote) {
    StartRun({5.0f, 7.0f});
    rig.rider->Run();
    RunUntil(4.6, 0.44f);
    const Obstacle* next = Next();
    ASSERT_NE(next, nullptr);
    const float x = next->transform().position().x;
    const float side = x > 0 ? -1.0f : 1.0f;
    // Near the band's outer edge: the glide enters the band too late for a chime placed only
    // once the rider is in it.
    const float spot = x + side * 0.47f;
    // Far enough out that the glide reaches the spot just at the beat.
    const double left = 5.0 - rig.mgr->currentTime();
    rig.rider->transform().SetPosition(
        {spot + side * static_cast<float>(left * Character::kGlideSpeed), 0, 0});
    const KeyCode toward = side > 0 ? KeyCode::Left : KeyCode::Right;
    backend.HoldKey(toward);
    while (rig.mgr->currentTime() < 5.3) {
        if (std::abs(rig.rider->transform().position().x - spot) < 0.02f)
            backend.ReleaseKey(toward);
        engine->RunFrame();
        const std::vector<int16_t>& block = backend.audio().lastBlock();
        heard.insert(heard.end(), block.begin(), block.end());
    }
    const std::vector<double> onsets = Onsets();
    ASSERT_EQ(onsets.size(), 1u);
    EXPECT_NEAR(onsets[0], NoteFrame(5.0), 1.0);
}

TEST_F(BeatSoundsTest, APlacedChimeWaitsWithThePausedSong) {
    StartRun({5.0f, 7.0f});
    RunUntil(5.0 - Config::AudioDelayTime - 0.005, 0.44f);
    ASSERT_EQ(Onsets().size(), 0u);
    rig.audio->Pause();
    rig.mgr->PauseBeatSounds(true);
    engine->time().SetTimeScale(0);
    for (int i = 0; i < 30; ++i) {
        engine->RunFrame();
        const std::vector<int16_t>& block = backend.audio().lastBlock();
        heard.insert(heard.end(), block.begin(), block.end());
    }
    EXPECT_EQ(Onsets().size(), 0u) << "no chime while the song waits";
    const double pausedFrames = 30.0 * kRate / 60;
    rig.audio->UnPause();
    rig.mgr->PauseBeatSounds(false);
    engine->time().SetTimeScale(1);
    RunUntil(5.5, 0.44f);
    const std::vector<double> onsets = Onsets();
    ASSERT_EQ(onsets.size(), 1u);
    EXPECT_NEAR(onsets[0], NoteFrame(5.0) + pausedFrames, 1.0);
}

}  // namespace
}  // namespace vt::test
