#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "content/PlayerSettings.h"
#include "flow/SessionFixture.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/RecordingRumble.h"
#include "platform/net/LocalHttpServer.h"
#include "platform/net/NetFrames.h"
#include "platform/net/WebTransfers.h"
#include "platform/tween/TweenManager.h"
#include "support/EngineFixture.h"

namespace vt {
namespace {

using State = GameMgr::STATE;

class SessionTest : public test::SessionFixture {
protected:
    void SetUp() override {
        WriteSong("song0", 12);
        MakeSession();
    }
    void Play() {
        StartSong(0);
        ASSERT_EQ(game->state(), State::TAP_TO_PLAY);
        Show(*game->UIViewIngame);  // as "loading_completed" does: the HUD counts the stars
        backend.TouchDown({540, 600});
        Frames(1);
        ASSERT_EQ(game->state(), State::PLAYING);
        backend.TouchUp();
        Frames(1);
    }
};

TEST_F(SessionTest, PerfectBeatsBuildTheComboAndTheScore) {
    Play();
    const bool beats[] = {true, true, false, true};
    const int combos[] = {1, 2, 0, 1};
    for (int i = 0; i < 4; ++i) {
        game->GameOnScore(beats[i]);
        EXPECT_EQ(game->run().combo(), combos[i]);
    }
    EXPECT_EQ(game->run().score(), 5);
    EXPECT_EQ(game->UIViewIngame->TextScore->text(), "5");
}

// A song of the player's own that the game is still making says so on the loading view, and
// loads as any other once made.
class OwnSongLoadTest : public test::SessionFixture {};

// A song of the player's own: listed by the game itself (not by the catalogue), at a file
// address, verified with the player's key (here the test's signer's).
TEST_F(OwnSongLoadTest, ASongStillBeingMadeSaysSoWhileItLoads) {
    WriteSong("song0", 12);
    const std::string made = "file://" + assets.File("Audios/song0");  // an absolute path
    MakeSession();
    auto own = std::make_shared<SongInfo>();
    own->Id = "id0";
    own->Name = "Own Song";
    own->Path = made;
    own->Locked = false;
    songs->SetOwnSongs({own});
    StreamingAssetLoader& loader = *StreamingAssetLoader::Registered();
    loader.SetOwnSongs(assets.File("Audios"), ContentEnvelope::PublicKeyOf(mKeys.Signer()));
    loader.IsOwnSong = [&made](const std::string& url) { return url.starts_with(made + "."); };
    float making = 0.25f;
    loader.Preparing = [&](const std::string& url) -> std::optional<float> {
        if (making >= 1 || !url.starts_with(made))
            return std::nullopt;
        return making;
    };
    Show(*game->UIViewLoading);
    game->SetSong(own);
    game->GameInit();
    Frames(3);
    EXPECT_EQ(game->state(), State::LOADING);
    EXPECT_EQ(game->UIViewLoading->TextInfo->text(), "Making your song ... 25%");
    making = 1;
    RunUntil([this] {
        return game->state() == State::TAP_TO_PLAY || game->state() == State::LOADING_FAILED;
    });
    EXPECT_EQ(game->state(), State::TAP_TO_PLAY) << loader.lastFailure().reason;
    loader.Preparing = {};
    loader.IsOwnSong = {};
}

// A hit rumbles the controller strongly, a near miss lightly; with vibration off, nothing.
TEST_F(SessionTest, HitsAndNearMissesRumbleUnlessVibrationIsOff) {
    Play();
    RecordingRumble& rumble = backend.rumble();
    rumble.Clear();
    game->GameOnScore(true);
    game->GameOnScore(false);
    game->OnCollisionWithObstacle();
    ASSERT_EQ(rumble.requests().size(), 2u);
    EXPECT_LT(rumble.requests()[0].strength, 0.5f);
    EXPECT_LT(rumble.requests()[0].seconds, 0.1);
    EXPECT_EQ(rumble.requests()[1].strength, 1.0f);
    EXPECT_GE(rumble.requests()[1].seconds, 0.2);
    EXPECT_EQ(Vibrations(), 1);
    engine->Service<PlayerSettings>().SetVibration(false);
    game->GameOnScore(true);
    game->OnCollisionWithObstacle();
    EXPECT_EQ(rumble.requests().size(), 2u);
    EXPECT_EQ(Vibrations(), 1);
}

TEST_F(SessionTest, ThreeHitsWithThreeLivesEndTheRunAfterTheLoseDelay) {
    Play();
    ASSERT_TRUE(mainAudio->isPlaying());
    game->OnCollisionWithObstacle();
    EXPECT_EQ(game->run().lives(), 2);
    EXPECT_FALSE(gameplay.character->shield().IsDone());  // the heart break's shield
    EXPECT_EQ(Vibrations(), 1);
    EXPECT_EQ(game->state(), State::PLAYING);
    game->OnCollisionWithObstacle();
    game->OnCollisionWithObstacle();
    EXPECT_EQ(game->run().lives(), 0);
    EXPECT_EQ(game->state(), State::LOSE_DELAY);
    EXPECT_EQ(Vibrations(), 3);
    // The last life stops everything: the music, the rider and the obstacles.
    EXPECT_FALSE(mainAudio->isPlaying());
    EXPECT_EQ(gameplay.character->state(), Character::STATE::DEAD);
    const int placed = gameplay.obstacleMgr->noteIndex();
    events.clear();
    Seconds(2.9);
    EXPECT_EQ(game->state(), State::LOSE_DELAY);
    EXPECT_FALSE(mainAudio->isPlaying());
    EXPECT_EQ(gameplay.obstacleMgr->noteIndex(), placed);
    Seconds(0.2);
    EXPECT_EQ(game->state(), State::LOSE);
    EXPECT_EQ(Count("revival"), 1);
    EXPECT_EQ(AnalyticsEvents().back(), "level_failed");
}

TEST_F(SessionTest, WithOneLifeTheFirstHitEndsTheRunWithoutAHeartBreak) {
    Config::Remote.Life.Max = 1;
    Play();
    EXPECT_EQ(game->run().lives(), 1);
    game->OnCollisionWithObstacle();
    EXPECT_EQ(game->state(), State::LOSE_DELAY);
    EXPECT_TRUE(gameplay.character->shield().IsDone());  // HeartBreak never ran
}

TEST_F(SessionTest, GivingUpReportsSkippedThenFailedAndGoesStraightToTheResult) {
    Play();
    events.clear();
    game->GiveUp();
    EXPECT_EQ(game->state(), State::LOSE_DELAY);
    Seconds(3.1);
    EXPECT_EQ(game->state(), State::RESULT);
    EXPECT_EQ(AnalyticsEvents(),
              (std::vector<std::string>{"level_start", "level_skipped", "level_failed"}));
    EXPECT_EQ(Count("revival"), 0);
    EXPECT_EQ(Count("result"), 1);
}

TEST_F(SessionTest, WinningCompletesAtOnceAndShowsTheResultTwoSecondsLater) {
    Play();
    ASSERT_TRUE(RunUntil([this] { return AnalyticsEvents().back() == "level_complete"; }));
    EXPECT_EQ(game->state(), State::WIN);
    events.clear();
    Seconds(1.9);
    EXPECT_EQ(game->state(), State::WIN);
    Seconds(0.2);
    EXPECT_EQ(game->state(), State::RESULT);
    EXPECT_EQ(Count("result"), 1);
    EXPECT_TRUE(Song(0)->Completed);
    EXPECT_EQ(Song(0)->Percent, 100);  // a won run is the whole song
    EXPECT_EQ(Song(0)->Star, 3);
    EXPECT_FLOAT_EQ(mainAudio->volume(), 1.0f);
    EXPECT_FALSE(mainAudio->isPlaying());
}

TEST_F(SessionTest, ALostRunStoresHowFarItGotAndTheStarsItEarned) {
    Config::Remote.Life.Max = 1;
    Play();
    ASSERT_TRUE(RunUntil([this] { return gameplay.obstacleMgr->GetNoteIndex() >= 6; }));
    game->OnCollisionWithObstacle();  // at the beat of note 6 of 12
    ASSERT_TRUE(RunUntil([this] { return game->state() == State::LOSE; }));
    game->RevivalNoThanks();
    EXPECT_EQ(game->state(), State::RESULT);
    EXPECT_EQ(Song(0)->Percent, 50);
    EXPECT_EQ(Song(0)->Star, 1);  // past 40 % of the song
}

TEST_F(SessionTest, ARetryStartsTheSongAfreshAndReportsARestart) {
    Config::Remote.Life.Max = 1;
    Play();
    game->GameOnScore(true);
    game->GameOnScore(true);
    ASSERT_TRUE(RunUntil([this] { return gameplay.obstacleMgr->GetNoteIndex() >= 3; }));
    game->OnCollisionWithObstacle();
    ASSERT_TRUE(RunUntil([this] { return game->state() == State::LOSE; }));
    // A continue puts the next load at note 3; the retry after losing again must not.
    game->SetCurrentRewardType(RewardType::Continue);
    game->OnRewardVideoWatched("placement");
    ASSERT_TRUE(RunUntil([this] { return game->state() == State::TAP_TO_PLAY; }));
    Tap();
    game->GameOnScore(true);
    game->OnCollisionWithObstacle();
    ASSERT_TRUE(RunUntil([this] { return game->state() == State::LOSE; }));
    game->RevivalNoThanks();
    const int interstitialLoads = ads->interstitialLoads;

    game->GameRetry();
    ASSERT_TRUE(RunUntil([this] { return game->state() == State::TAP_TO_PLAY; }));
    EXPECT_EQ(AnalyticsEvents().back(), "level_restart");
    EXPECT_EQ(ads->interstitialLoads, interstitialLoads + 1);  // ready for the next result
    EXPECT_EQ(game->UIViewIngame->TextScore->text(), "0");
    Tap();
    EXPECT_EQ(gameplay.obstacleMgr->noteIndex(), 1);  // from the first note
    game->GameOnScore(true);
    EXPECT_EQ(game->UIViewIngame->TextScore->text(), "1");  // no score or combo kept
}

// The player gets ready again: the run stays frozen through 3, 2, 1 of real time, then the
// music plays on from the sample where it stopped, in step with the obstacles' clock.
TEST_F(SessionTest, ResumingARunCountsDownAndPlaysTheMusicOnInStep) {
    Play();
    ASSERT_TRUE(RunUntil([this] { return mainAudio->time() > 0.5; }));
    ObstacleMgr& obstacles = *gameplay.obstacleMgr;
    const double lead = mainAudio->time() - obstacles.currentTime();
    game->Pause();
    EXPECT_FALSE(mainAudio->isPlaying());
    const double at = mainAudio->time();
    const double clock = obstacles.currentTime();
    Frames(30);
    EXPECT_EQ(mainAudio->time(), at);
    game->Resume();
    std::vector<int> shown;
    int frames = 0;
    for (; game->ResumeCountdown() > 0 && frames < 400; ++frames) {
        if (shown.empty() || shown.back() != game->ResumeCountdown())
            shown.push_back(game->ResumeCountdown());
        EXPECT_EQ(game->UIViewIngame->TextCountdown->text(),
                  frames == 0 ? "" : std::to_string(game->ResumeCountdown()));
        EXPECT_TRUE(game->IsGamePause());
        EXPECT_FALSE(mainAudio->isPlaying());
        Frames(1);
    }
    EXPECT_EQ(shown, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(frames, 180);  // three seconds of 1/60 s frames
    EXPECT_EQ(mainAudio->time(), at);
    EXPECT_EQ(obstacles.currentTime(), clock);
    EXPECT_FALSE(game->IsGamePause());
    EXPECT_TRUE(mainAudio->isPlaying());
    Frames(30);
    EXPECT_EQ(game->UIViewIngame->TextCountdown->text(), "");
    // Half a second on: both moved by the same half second, the audio still lead by as much.
    EXPECT_NEAR(obstacles.currentTime() - clock, 0.5, 1e-9);
    EXPECT_NEAR(mainAudio->time() - at, 0.5, 1.0 / 44100);
    EXPECT_NEAR(mainAudio->time() - obstacles.currentTime(), lead, 1.0 / 44100);
}

// A second resume while the countdown runs (the popup's button pressed twice) does not start it
// over.
TEST_F(SessionTest, ASecondResumeWhileCountingDoesNotCountAgain) {
    Play();
    game->Pause();
    game->Resume();
    Frames(90);
    game->Resume();
    EXPECT_EQ(game->ResumeCountdown(), 2);
    Frames(90);
    EXPECT_EQ(game->ResumeCountdown(), 0);
    EXPECT_FALSE(game->IsGamePause());
}

// Giving up from the pause popup, which resumes first, lets the lose delay run at once.
TEST_F(SessionTest, GivingUpDuringTheCountdownRunsTheLoseDelayAtOnce) {
    Play();
    game->Pause();
    game->Resume();
    ASSERT_EQ(game->ResumeCountdown(), 3);
    game->GiveUp();
    EXPECT_EQ(game->ResumeCountdown(), 0);
    EXPECT_FALSE(game->IsGamePause());
    EXPECT_EQ(game->state(), State::LOSE_DELAY);
    Seconds(3.1);
    EXPECT_NE(game->state(), State::LOSE_DELAY);
}

// A countdown is not run on while the player is away: they resume again when back.
TEST_F(SessionTest, GoingAwayDuringTheCountdownPausesAgainBehindThePopup) {
    Play();
    ASSERT_TRUE(RunUntil([this] { return mainAudio->time() > 0.5; }));
    game->Pause();
    game->Resume();
    Frames(60);
    ASSERT_EQ(game->ResumeCountdown(), 2);
    engine->SetApplicationPaused(true);
    engine->SetApplicationPaused(false);
    Frames(300);
    EXPECT_TRUE(game->IsGamePause());
    EXPECT_EQ(game->ResumeCountdown(), 0);
    EXPECT_FALSE(mainAudio->isPlaying());
}

TEST_F(SessionTest, AMissingAudioFileFailsTheLoadAndTheReloadStartsANewRun) {
    // song1 has its content file (which the audio is checked against) and no audio.
    WriteSong("song1", 6);
    std::filesystem::remove(assets.File("Audios/song1.mp3"));
    LogCapture log;
    Show(*game->UIViewLoading);
    game->SetSong(Song(1));
    game->GameInit();
    ASSERT_TRUE(RunUntil([this] { return game->state() == State::LOADING_FAILED; }));
    Frames(10);
    // Its chart is never read after the audio failed: the content file is read once, for the
    // audio's check.
    EXPECT_EQ(log.CountContaining("streaming assets path song1.bin"), 1);
    EXPECT_EQ(log.CountContaining("song1.bin could not be loaded"), 0);
    EXPECT_TRUE(Visible(game->UIViewLoading->ObjectError));
    EXPECT_EQ(game->UIViewLoading->TextHint->text(), Loading::HintFor(LoadFailure::Kind::Missing));
    EXPECT_EQ(log.CountContaining("song1.mp3 could not be loaded"), 1);
    WriteSong("song1", 6);
    game->GameReload();
    EXPECT_FALSE(Visible(game->UIViewLoading->ObjectError));
    ASSERT_TRUE(RunUntil([this] { return game->state() == State::TAP_TO_PLAY; }));
    EXPECT_EQ(game->run().noteStartIndex(), 0);
    EXPECT_EQ(AnalyticsEvents(), (std::vector<std::string>{"level_start", "level_start"}));
    EXPECT_EQ(ads->interstitialLoads, 2);  // each load of a run asks for the next interstitial
}

// A song file sealed with another key arrived but cannot be read: the panel says the file is
// damaged, not that the connection failed, and the log says what the reader refused.
TEST_F(SessionTest, ARefusedSongFileIsCalledDamagedNotAConnectionProblem) {
    WriteSong("song1", 6);
    std::ofstream(assets.File("Audios/song1.bin"), std::ios::binary) << "VTSC not a sealed song";
    LogCapture log;
    Show(*game->UIViewLoading);
    game->SetSong(Song(1));
    game->GameInit();
    ASSERT_TRUE(RunUntil([this] { return game->state() == State::LOADING_FAILED; }));
    EXPECT_EQ(game->UIViewLoading->TextHint->text(), Loading::HintFor(LoadFailure::Kind::Damaged));
    EXPECT_EQ(log.CountContaining("song1.bin could not be loaded: "), 1);
}

TEST_F(SessionTest, PausingDuringTheTapHintLeavesTheAudioAndIgnoresTheTouch) {
    StartSong(0);
    ASSERT_EQ(game->state(), State::TAP_TO_PLAY);
    game->Pause();
    backend.TouchDown({540, 600});
    Frames(5);
    EXPECT_EQ(game->state(), State::TAP_TO_PLAY);
    EXPECT_FALSE(mainAudio->isPlaying());
    backend.TouchUp();
    Frames(1);
    game->Resume();
    backend.TouchDown({540, 600});
    Frames(1);
    EXPECT_EQ(game->state(), State::PLAYING);
}

class ContinueTest : public test::SessionFixture {};

TEST_F(ContinueTest, AContinueAfterDyingAtNote57Of100ReloadsFromThere) {
    WriteSong("song0", 100, 1.0, 0.3);
    MakeSession();
    Config::Remote.Life.Max = 3;
    StartSong(0);
    backend.TouchDown({540, 600});
    Frames(1);
    backend.TouchUp();
    ASSERT_TRUE(RunUntil([this] { return game->ObstacleMgr->GetNoteIndex() >= 57; }));
    ASSERT_EQ(game->ObstacleMgr->GetNoteIndex(), 57);
    for (int life = 0; life < 3; ++life)
        game->OnCollisionWithObstacle();
    const int score = game->run().score();
    ASSERT_TRUE(RunUntil([this] { return game->state() == State::LOSE; }));
    ads->rewardedAvailable = true;
    game->SetCurrentRewardType(RewardType::Continue);
    game->OnRewardVideoWatched("placement");
    EXPECT_EQ(Count("continue_completed"), 1);
    ASSERT_TRUE(RunUntil([this] { return game->state() == State::TAP_TO_PLAY; }));
    Show(*game->UIViewIngame);  // "loading_completed" shows the HUD
    Frames(1);
    EXPECT_EQ(game->run().lives(), 3);
    EXPECT_EQ(game->run().score(), score);
    EXPECT_EQ(game->run().combo(), 0);
    EXPECT_EQ(game->run().noteStartIndex(), 57);
    EXPECT_EQ(game->run().stars(), 1);  // 0.57: the first star again
    EXPECT_EQ(game->UIViewIngame->IngameProgress->shownStars(), 1);
    backend.TouchDown({540, 600});
    Frames(2);
    EXPECT_EQ(game->ObstacleMgr->noteIndex(), 58);  // the scheduler started at note 57
    backend.TouchUp();
    // Dying again before the first obstacle of the continued run arrives: the run reached note
    // 57 and records it, and a second continue starts from there once more.
    for (int life = 0; life < 3; ++life)
        game->OnCollisionWithObstacle();
    ASSERT_TRUE(RunUntil([this] { return game->state() == State::LOSE; }));
    EXPECT_FLOAT_EQ(game->run().percentCompleted(), 0.57f);
    game->SetCurrentRewardType(RewardType::Continue);
    game->OnRewardVideoWatched("placement");
    ASSERT_TRUE(RunUntil([this] { return game->state() == State::TAP_TO_PLAY; }));
    EXPECT_EQ(game->run().noteStartIndex(), 57);
}

// The last note won the run: the music fades for 2 s, and nothing can pause or give it up then;
// the run ends once, as a win.
TEST_F(SessionTest, DuringTheWinsFadeTheRunCanNeitherBePausedNorGivenUp) {
    Play();
    ASSERT_TRUE(RunUntil([this] { return game->state() == State::WIN; }));
    EXPECT_FALSE(Visible(game->UIViewIngame->ButtonGiveUp));
    EXPECT_FALSE(game->CanPause());
    backend.PressBack();  // the HUD's back key pauses only a run being played
    Frames(1);
    EXPECT_FALSE(game->IsGamePause());
    game->GiveUp();
    EXPECT_EQ(game->state(), State::WIN);
    Seconds(2.1);
    EXPECT_EQ(game->state(), State::RESULT);
    EXPECT_EQ(AnalyticsEvents(), (std::vector<std::string>{"level_start", "level_complete"}));
    EXPECT_EQ(Count("result"), 1);
    Seconds(3.5);  // no lose delay runs out behind the result
    EXPECT_EQ(Count("result"), 1);
    EXPECT_EQ(Song(0)->Percent, 100);
}

// ---- Leaving a load for the menu ------------------------------------------------------------

// The back key on the loading view returns to the menu at any moment: while the audio comes
// from a slow server, and once the load has failed. The load is abandoned: its transfer stops,
// and nothing it could still answer reaches the session.
class LoadingCancelTest : public test::SessionFixture {
protected:
    void SetUp() override {
        // The frames run on while the slow song comes in, as on a real clock.
        backend.SetHoldsForWorkers(false);
        WriteSong("song0", 12);
        WriteSong("song2", 8);
        const std::string mp3 = Bytes("Audios/song0.mp3");
        const std::string bin = Bytes("Audios/song0.bin");
        // The audio in twenty slices, one every 50 ms: a second for the whole song.
        server.routes().Get(
            "/slow/song0.mp3", [this, mp3](const httplib::Request&, httplib::Response& response) {
                ++audioAsked;
                response.set_content_provider(
                    mp3.size(), "audio/mpeg",
                    [this, mp3](size_t offset, size_t length, httplib::DataSink& sink) {
                        if (!server.Pause(std::chrono::milliseconds(50)))
                            return false;
                        const size_t slice = mp3.size() / 20 + 1;
                        sink.write(mp3.data() + offset, std::min(length, slice));
                        return true;
                    });
            });
        server.routes().Get("/slow/song0.bin",
                            [this, bin](const httplib::Request&, httplib::Response& response) {
                                ++contentAsked;
                                response.set_content(bin, "application/octet-stream");
                            });
        server.Start();
        // The first song comes from the server, the others from the packaged assets.
        MakeSession({{"Web Song", false, 0, "hidden", server.Url("/slow/song0")},
                     {"Missing Song"},
                     {"Third Song"}});
        Show(*game->UIViewLoading);
    }

    std::string Bytes(const std::string& relative) const {
        const std::vector<uint8_t> bytes = test::ReadBytes(assets.File(relative));
        return std::string(bytes.begin(), bytes.end());
    }
    void PressBack() {
        backend.PressBack();
        Frames(1);
    }
    StreamingAssetLoader& loader() const { return *StreamingAssetLoader::Registered(); }

    // The server's log counts a request once it is answered; these count it on arrival.
    std::atomic<int> audioAsked{0};
    std::atomic<int> contentAsked{0};
    test::LocalHttpServer server;
};

TEST_F(LoadingCancelTest, TheBackKeyDuringADownloadReturnsToTheMenuAndNothingComesLater) {
    game->SetSong(Song(0));
    game->GameInit();
    ASSERT_TRUE(test::RunFramesUntil(*engine, [this] { return audioAsked > 0; }));
    Frames(2);
    ASSERT_EQ(game->state(), State::LOADING);
    PressBack();
    EXPECT_EQ(game->state(), State::NONE);
    EXPECT_EQ(Count("home_finish"), 1);
    EXPECT_EQ(loader().pendingLoads(), 0);
    Frames(1);
    EXPECT_EQ(engine->Service<WebTransfers>().pending(), 0);
    // Long enough for the whole song to have come.
    test::RunFramesFor(*engine, std::chrono::seconds(3));
    EXPECT_EQ(game->state(), State::NONE);
    EXPECT_EQ(mainAudio->clip(), nullptr);
    EXPECT_EQ(Count("loading_completed"), 0);
    EXPECT_FALSE(Visible(game->UIViewLoading->ObjectError));
    EXPECT_FALSE(std::filesystem::exists(loader().cache().PathOf("song0.mp3")));
    EXPECT_EQ(loader().lastFailure().kind, LoadFailure::Kind::None);
    EXPECT_EQ(contentAsked, 1) << "once, for the audio's check, and no chart after";
    // The back key on the menu is the menu's again.
    PressBack();
    EXPECT_EQ(Count("home_finish"), 1);
}

// The next song's load is the next song's: whatever the left one could still answer, while the
// next song waits for its first tap, changes nothing.
TEST_F(LoadingCancelTest, ASongStartedAfterALeftLoadPlaysItselfOnly) {
    game->SetSong(Song(0));
    game->GameInit();
    ASSERT_TRUE(test::RunFramesUntil(*engine, [this] { return audioAsked > 0; }));
    game->CancelLoading();
    StartSong(2);
    ASSERT_EQ(game->state(), State::TAP_TO_PLAY);
    // Long enough for the left song to have come.
    test::RunFramesFor(*engine, std::chrono::seconds(2));
    EXPECT_EQ(game->state(), State::TAP_TO_PLAY);
    ASSERT_NE(mainAudio->clip(), nullptr);
    EXPECT_EQ(mainAudio->clip()->name(), "song2.mp3");
    EXPECT_EQ(gameplay.obstacleMgr->mNotes->size(), 8u);
    EXPECT_EQ(Count("loading_completed"), 1);
    EXPECT_EQ(contentAsked, 1) << "once, for the audio's check, and no chart after";
}

TEST_F(LoadingCancelTest, TheBackKeyOnAFailedLoadReturnsToTheMenu) {
    game->SetSong(Song(1));  // no files
    game->GameInit();
    ASSERT_TRUE(RunUntil([this] { return game->state() == State::LOADING_FAILED; }));
    ASSERT_TRUE(Visible(game->UIViewLoading->ObjectError));
    PressBack();
    EXPECT_EQ(game->state(), State::NONE);
    EXPECT_EQ(Count("home_finish"), 1);
    EXPECT_FALSE(Visible(game->UIViewLoading->ObjectError));
    // A later song loads as usual.
    StartSong(2);
    EXPECT_EQ(game->state(), State::TAP_TO_PLAY);
}

// With a popup over the loading view the back key is the popup's: it closes, and the song stays
// until the next press.
TEST_F(LoadingCancelTest, TheBackKeyClosesAPopupOverTheLoadingViewFirst) {
    game->SetSong(Song(1));  // no files
    game->GameInit();
    ASSERT_TRUE(RunUntil([this] { return game->state() == State::LOADING_FAILED; }));
    popups().Show(PopupLoading::kPopupName);
    Frames(1);
    PressBack();
    Seconds(0.5);  // the popup's own animation runs out
    EXPECT_FALSE(popups().Find(PopupLoading::kPopupName)->isVisible());
    EXPECT_EQ(game->state(), State::LOADING_FAILED);
    EXPECT_EQ(Count("home_finish"), 0);
    PressBack();
    EXPECT_EQ(game->state(), State::NONE);
    EXPECT_EQ(Count("home_finish"), 1);
}

// Leaving the reload of a continue keeps how far the run got, as its result would have.
TEST_F(ContinueTest, LeavingTheReloadOfAContinueKeepsTheRunsProgress) {
    WriteSong("song0", 20, 1.0, 0.3);
    MakeSession();
    StartSong(0);
    backend.TouchDown({540, 600});
    Frames(1);
    backend.TouchUp();
    ASSERT_TRUE(RunUntil([this] { return game->ObstacleMgr->GetNoteIndex() >= 10; }));
    for (int life = 0; life < Config::Remote.Life.Max; ++life)
        game->OnCollisionWithObstacle();
    ASSERT_TRUE(RunUntil([this] { return game->state() == State::LOSE; }));
    game->SetCurrentRewardType(RewardType::Continue);
    game->OnRewardVideoWatched("placement");
    ASSERT_EQ(game->state(), State::LOADING);
    backend.PressBack();
    Frames(1);
    EXPECT_EQ(game->state(), State::NONE);
    EXPECT_EQ(Count("home_finish"), 1);
    EXPECT_EQ(Song(0)->Percent, 50);
}

struct RefusedSong {
    const char* name;
    int count;
    double spacing;
    double audioSeconds;
    const char* reason;
};

class RefusedSongs : public test::SessionFixture,
                     public ::testing::WithParamInterface<RefusedSong> {};

// What the content tool would refuse fails the load: the log says why, the panel says damaged.
TEST_P(RefusedSongs, FailTheLoadAsDamaged) {
    const RefusedSong& song = GetParam();
    WriteSong("song0", song.count, 1.0, song.spacing, song.audioSeconds);
    MakeSession();
    LogCapture log;
    Show(*game->UIViewLoading);
    StartSong(0);
    ASSERT_EQ(game->state(), State::LOADING_FAILED);
    EXPECT_TRUE(Visible(game->UIViewLoading->ObjectError));
    EXPECT_EQ(game->UIViewLoading->TextHint->text(), Loading::HintFor(LoadFailure::Kind::Damaged));
    EXPECT_EQ(log.CountContaining(std::string("song0.bin could not be loaded: ") + song.reason), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Charts, RefusedSongs,
    ::testing::Values(RefusedSong{"OneNote", 1, 0.5, 3, "the Easy chart has 1 notes"},
                      RefusedSong{"TwoNotesTenHoursApart", 2, 36000, 3,
                                  "the chart's last note comes at 36001.0 s"},
                      RefusedSong{"NotesPastTheAudio", 12, 0.5, 4,
                                  "the chart's last note comes at 6.5 s, after the audio ends"}),
    [](const auto& info) { return std::string(info.param.name); });

// The session checks the scene's references once, when it wakes: one error names every one
// missing, and a session without them stays off instead of failing at each use.
class SessionWiringTest : public test::EngineFixture {};

TEST_F(SessionWiringTest, MissingSceneReferencesAreOneErrorAndTheSessionStaysOff) {
    LogCapture log;
    GameObject& object = Create("Game");
    GameMgr& game = object.AddComponent<GameMgr>();
    EXPECT_FALSE(game.enabled());
    ASSERT_EQ(log.Count(Log::Level::Error), 1);
    const std::string error = log.Texts().back();
    for (const char* name : {"MainCamera", "MainAudio", "Character", "UIViewResult"})
        EXPECT_NE(error.find(name), std::string::npos) << error;
}

}  // namespace
}  // namespace vt
