#include <gtest/gtest.h>

#include <cstdint>

#include <chrono>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "platform/engine/Camera.h"

namespace vt {
namespace {

// The result view, built enabled once and then hidden, with a catalogue for its suggestions.
class ResultTest : public test::ScreenFixture {
protected:
    // The view is built before the catalogue, so its first enabling happens with no songs made
    // yet. The base fixture is already constructed here, which gives MakeResult its engine and
    // canvas.
    ResultTest() : result(MakeResult()) {
        MakeCatalogue();
        Frames(1);
    }

    // Play counts add up over the life of the fixture; hiding the view does not set them back to
    // 0.
    std::vector<int> StarsLit() const {
        std::vector<int> lit;
        for (GameObject* star : result.ObjectStars)
            lit.push_back(star->GetComponent<ParticleSystem>()->playCount());
        return lit;
    }
    SelectSong& Cell() const { return *result.SuggestSong->GetComponent<SelectSong>(); }
    Text& ScoreText() const { return *result.ObjectScore->GetComponent<Text>(); }
    AudioSource& CountingSound() const { return *result.ObjectScore->GetComponent<AudioSource>(); }

    Result& result;
};

struct StarCase {
    int stars;
    // One row for each checked time and one column for each star. Rows pair by index with the
    // times in the test body, so the two must change together.
    std::vector<std::vector<int>> litAt;  // at 0.95, 1.05, 1.55, 2.05 s
    bool flow1;
    bool flow2;
};

class ResultStarTest : public ResultTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(ResultStarTest, EarnedStarsLightAtOneOneAndAHalfAndTwoSeconds) {
    const StarCase& c = GetParam();
    result.SetInfo("Song", 10, c.stars, 0, Song(2));
    Show(result);
    EXPECT_EQ(Visible(result.ObjectFlow1), c.flow1);
    EXPECT_EQ(Visible(result.ObjectFlow2), c.flow2);
    const double times[] = {0.95, 1.05, 1.55, 2.05};
    double elapsed = 0;
    for (size_t i = 0; i < c.litAt.size(); ++i) {
        // Seconds moves the clock by a step, not to a moment, so the time already run is taken
        // off: 0.95, then 0.10, 0.50 and 0.50. The first check falls 0.05 s before the first star
        // is due, the others 0.05 s after a star's turn.
        Seconds(times[i] - elapsed);
        elapsed = times[i];
        EXPECT_EQ(StarsLit(), c.litAt[i]) << "at " << times[i] << " s";
    }
    Seconds(1);
    EXPECT_EQ(StarsLit(), c.litAt.back());  // each star lights once
}

INSTANTIATE_TEST_SUITE_P(
    Stars, ResultStarTest,
    ::testing::Values(StarCase{0, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, true, false},
                      StarCase{2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}}, true, false},
                      StarCase{3, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}, false, true}));

TEST_F(ResultTest, EachStarLightsWithItsSound) {
    result.SetInfo("Song", 10, 1, 0, Song(2));
    Show(result);
    // The first star lights at 1 s and its clip lasts 0.1 s, so 1.05 s falls while it plays. The
    // second star is not due until 1.5 s.
    Seconds(1.05);
    EXPECT_TRUE(result.ObjectStars[0]->GetComponent<AudioSource>()->isPlaying());
    EXPECT_FALSE(result.ObjectStars[1]->GetComponent<AudioSource>()->isPlaying());
}

TEST_F(ResultTest, EveryShowingRestartsTheStarsOfTheLastResult) {
    result.SetInfo("Song", 10, 3, 0, Song(2));
    Show(result);
    Seconds(2.1);
    Hide(result);
    result.SetInfo("Song", 10, 1, 0, Song(2));
    Show(result);
    Seconds(2.1);
    // The first result plays all three stars once and the second plays only the first star again:
    // 1 + 1, 1 and 1.
    EXPECT_EQ(StarsLit(), (std::vector<int>{2, 1, 1}));
}

struct ScoreCase {
    std::int64_t score;
};

class ResultScoreTest : public ResultTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ResultScoreTest, CountsTheScoreUpForTwoSecondsWithTheCountingSound) {
    const std::int64_t score = GetParam().score;
    result.SetInfo("Song", score, 1, 0, Song(2));
    EXPECT_EQ(result.GetScore(), score);
    Show(result);
    Seconds(1);
    EXPECT_TRUE(CountingSound().isPlaying());
    // Between 0 and a score of 0 or 1 there is no whole number to catch midway, so only larger
    // scores are checked while counting.
    if (score > 1) {
        // Read as 64 bits, because the largest case, 2450035000, is above the 32-bit signed limit
        // of 2147483647.
        const std::int64_t shown = std::stoll(ScoreText().text());
        EXPECT_GT(shown, 0);
        EXPECT_LT(shown, score);
    }
    Seconds(1.05);
    EXPECT_EQ(ScoreText().text(), std::to_string(score));
    EXPECT_FALSE(CountingSound().isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Scores, ResultScoreTest,
                         ::testing::Values(ScoreCase{0}, ScoreCase{1}, ScoreCase{1234},
                                           ScoreCase{2450035000}));

TEST_F(ResultTest, TitleInUpperCase) {
    result.SetInfo("Maple Leaf Rag", 1, 1, 0, Song(2));
    EXPECT_EQ(result.ObjectTitle->text(), "MAPLE LEAF RAG");
}

TEST_F(ResultTest, AfterSeveralResultsOneClickPlaysTheCurrentSuggestionOnce) {
    // Each pass sets a suggestion and shows the view again. If a pass added a click handler
    // without replacing the last one, the single tap below would raise the event several times.
    for (int suggestion : {0, 2, 0, 2}) {
        result.SetInfo("Song", 10, 1, 0, Song(suggestion));
        Show(result);
        Frames(2);
        Hide(result);
    }
    Show(result);
    Frames(2);
    TapOn(*result.SuggestSong->GetComponent<Button>());
    Seconds(0.2);
    EXPECT_EQ(Count("select_song"), 0);  // the press animation first
    Seconds(0.2);
    EXPECT_EQ(Count("select_song"), 1);
    EXPECT_EQ(session.song, Song(2));
    EXPECT_EQ(result.SuggestSong->transform().localScale(), Vector3(0.85f, 0.85f, 1));
    EXPECT_FALSE(Visible(Cell().ObjectTag));
    Seconds(1);
    EXPECT_EQ(Count("select_song"), 1);
}

TEST_F(ResultTest, ALockedSuggestionAsksForAVideoAndDoesNotStart) {
    result.SetInfo("Song", 10, 1, 0, Song(1));
    Show(result);
    EXPECT_TRUE(Visible(Cell().ObjectUnlock));
    EXPECT_FALSE(Visible(Cell().ObjectPlay));
    Frames(2);
    TapOn(*result.SuggestSong->GetComponent<Button>());
    Seconds(0.4);
    // The session is given the song although it is locked; what must stay away is the start event.
    EXPECT_EQ(session.song, Song(1));
    EXPECT_EQ(session.unlockAsked, std::vector<SongRef>{Song(1)});
    EXPECT_EQ(Count("select_song"), 0);
    // Without a menu to unlock it the song stays locked and does not start.
    EXPECT_EQ(Count("select_song"), 0);
}

TEST_F(ResultTest, NoSuggestionHidesTheSuggestionCell) {
    result.SetInfo("Song", 10, 1, 0, nullptr);
    Show(result);
    EXPECT_FALSE(Visible(result.SuggestSong));
    // The view is still shown, so SetInfo alone has to bring the cell back.
    result.SetInfo("Song", 10, 1, 0, Song(0));
    EXPECT_TRUE(Visible(result.SuggestSong));
    EXPECT_EQ(Cell().Title->text(), "FIRST SONG");
}

TEST_F(ResultTest, BackKeyLeavesForHomeOrClosesAPopup) {
    MakeLoadingPopup();
    result.SetInfo("Song", 10, 1, 0, Song(0));
    Show(result);
    Frames(1);
    popups().Show(PopupLoading::kPopupName);
    // This popup is made to hide on the back key, so the first press is spent on it and the view
    // stays. The second press finds no popup and leaves for home.
    backend.PressBack();
    Frames(1);
    EXPECT_EQ(Count("home_finish"), 0);
    EXPECT_FALSE(popups().IsAnyVisible());
    Frames(1);  // the key is let go
    backend.PressBack();
    Frames(1);
    EXPECT_EQ(Count("home_finish"), 1);
}

TEST_F(ResultTest, BackKeyLeavesAPopupThatDoesNotHideOnBack) {
    // Built with the hide-on-back flag off: the press neither closes the popup nor reaches the
    // view behind it.
    MakeGiveUpPopup();
    result.SetInfo("Song", 10, 1, 0, Song(0));
    Show(result);
    popups().Show(PopupGiveUp::kPopupName);
    backend.PressBack();
    Frames(1);
    EXPECT_EQ(Count("home_finish"), 0);
    EXPECT_TRUE(popups().IsAnyVisible());
}

TEST_F(ResultTest, EachShowingButTheFirstEnablingOffersAnInterstitial) {
    // The view was already enabled once while being built, and that enabling must not offer an ad.
    EXPECT_EQ(session.Count("ShowInterstitial"), 0);
    result.SetInfo("Song", 10, 1, 0, Song(0));
    Show(result);
    EXPECT_EQ(session.Count("ShowInterstitial"), 1);
    Hide(result);
    Show(result);
    EXPECT_EQ(session.Count("ShowInterstitial"), 2);
}

TEST_F(ResultTest, ShowingTurnsTheGameCameraOff) {
    GameObject& cameraObject = Create("Camera");
    cameraObject.SetTag("MainCamera");
    result.GameCamera = &cameraObject.AddComponent<Camera>();
    result.SetInfo("Song", 10, 1, 0, Song(0));
    Show(result);
    EXPECT_FALSE(result.GameCamera->enabled());
}

// The best score of the run's tab, and the badge only for a run that beat it; the next result
// starts without the badge.
struct BestCase {
    std::int64_t best;
    bool isNewBest;
    bool bestShown;
    std::string bestText;
};

class ResultBestTest : public ResultTest, public ::testing::WithParamInterface<BestCase> {};

TEST_P(ResultBestTest, ShowsTheTabsBestAndTheBadgeOnlyForANewOne) {
    const BestCase& c = GetParam();
    result.SetInfo("Song", 10, 1, 0, Song(2));
    // Must follow SetInfo, which takes the badge down.
    result.SetBest(c.best, c.isNewBest);
    Show(result);
    EXPECT_EQ(Visible(result.TextBest), c.bestShown);
    EXPECT_EQ(result.TextBest->text(), c.bestText);
    EXPECT_EQ(Visible(result.ObjectNewBest), c.isNewBest);
    // The view stays shown here, so a hidden parent view cannot be the reason the badge is gone.
    result.SetInfo("Song", 3, 0, 0, Song(2));
    EXPECT_FALSE(Visible(result.ObjectNewBest));
}

INSTANTIATE_TEST_SUITE_P(Bests, ResultBestTest,
                         ::testing::Values(BestCase{10, true, true, "BEST 10"},
                                           BestCase{250, false, true, "BEST 250"},
                                           BestCase{0, false, false, ""},
                                           BestCase{2450035000, true, true, "BEST 2450035000"}));

// The suggestion shows the stars and best of the tab the runs are played on.
TEST_F(ResultTest, TheSuggestionShowsTheChosenTabsProgress) {
    profile->UpdateSongProcess(Song(2), Difficulty::Advanced, 2, 80);
    profile->UpdateBestScore(Song(2), Difficulty::Advanced, 70);
    for (const Difficulty tab : {Difficulty::Easy, Difficulty::Advanced}) {
        // Set before SetInfo, which fills the cell from the tab chosen at that time.
        session.tab = tab;
        result.SetInfo("Song", 10, 1, 0, Song(2));
        const bool hard = tab == Difficulty::Advanced;
        // The view is never shown in this test, so Visible would be false for both tabs; the
        // star's own flag is read instead. Two stars under Advanced light index 1, while Easy has
        // no progress.
        EXPECT_EQ(Cell().m_ObjectStars[1]->activeSelf(), hard);
        EXPECT_EQ(Cell().TextBest->text(), hard ? "BEST 70" : "");
    }
}

}  // namespace
}  // namespace vt
