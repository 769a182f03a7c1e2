#include <gtest/gtest.h>

#include "flow/SessionFixture.h"
#include "platform/engine/LogCapture.h"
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

TEST_F(SessionTest, PausingARunHoldsTheMusicAndResumingPlaysItOn) {
    Play();
    ASSERT_TRUE(RunUntil([this] { return mainAudio->time() > 0.5; }));
    game->Pause();
    EXPECT_FALSE(mainAudio->isPlaying());
    const double at = mainAudio->time();
    Frames(30);
    EXPECT_EQ(mainAudio->time(), at);
    game->Resume();
    EXPECT_TRUE(mainAudio->isPlaying());
    Frames(30);
    EXPECT_GT(mainAudio->time(), at);
}

TEST_F(SessionTest, AMissingAudioFileFailsTheLoadAndTheReloadStartsANewRun) {
    LogCapture log;
    Show(*game->UIViewLoading);
    game->SetSong(Song(1));  // song1 has no files
    game->GameInit();
    ASSERT_TRUE(RunUntil([this] { return game->state() == State::LOADING_FAILED; }));
    Frames(10);
    for (const std::string& line : log.Texts())
        EXPECT_EQ(line.find("song1.bin"), std::string::npos) << line;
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
