#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SessionFixture.h"
#include "content/Profiles.h"
#include "flow/SocialShare.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/services/ClipboardShareSheet.h"

namespace vt {
namespace {

using State = GameMgr::STATE;

// What the player sees of their progress between runs, on the whole session: the menu built
// once under the runs, the result, and the share of a result.
class ProgressTest : public test::SessionFixture {
protected:
    void SetUp() override {
        WriteSong("song0", 12);
        MakeSession({{"First Song", false, 0, "NEW"}, {"Second Song", true}, {"Third Song"}});
        sheet = std::make_shared<ClipboardShareSheet>();
        engine->SetService<ShareSheet>(sheet);
        Create("SocialShare").AddComponent<SocialShare>().AndroidStoreLink = "https://store.test";
        Show(Menu());
        Frames(1);
    }
    MainMenu& Menu() const { return *game->UIViewMainMenu; }
    SelectSong& Cell(int index) const { return *Menu().GetCell(index); }
    int StarsShown(int index) const {
        int shown = 0;
        for (GameObject* star : Cell(index).m_ObjectStars)
            shown += star->activeSelf() ? 1 : 0;
        return shown;
    }
    // Song 0 from the menu to its result: won, or given up after passes passes (a score of
    // passes).
    void PlayToResult(bool win, int passes = 0) {
        Hide(Menu());
        StartSong(0);
        ASSERT_EQ(game->state(), State::TAP_TO_PLAY);
        Show(*game->UIViewIngame);
        Tap();
        ASSERT_EQ(game->state(), State::PLAYING);
        for (int i = 0; i < passes; ++i)
            game->GameOnScore(false);
        if (!win)
            game->GiveUp();
        ASSERT_TRUE(RunUntil([this] { return game->state() == State::RESULT; }));
        Hide(*game->UIViewIngame);
    }
    std::string Shared() {
        game->Share();
        Frames(1);
        return sheet->lastText();
    }

    std::shared_ptr<ClipboardShareSheet> sheet;
};

// The menu stays built under the run: its cell shows the stars and best the run earned as soon
// as the result is there, and still when the menu comes back, with no restart.
TEST_F(ProgressTest, TheMenuCellShowsARunsStarsAndBestRightAfterIt) {
    ASSERT_EQ(StarsShown(0), 0);
    ASSERT_FALSE(Cell(0).TextBest->gameObject().activeSelf());
    PlayToResult(true);
    const int score = game->run().score();
    ASSERT_GT(score, 0);
    EXPECT_EQ(game->run().stars(), 3);
    EXPECT_EQ(StarsShown(0), 3);
    EXPECT_EQ(Cell(0).TextBest->text(), "BEST " + std::to_string(score));
    Show(Menu());
    Frames(1);
    ASSERT_EQ(Menu().GetCell(0)->GetSongInfo(), Song(0));
    for (GameObject* star : Cell(0).m_ObjectStars)
        EXPECT_TRUE(Visible(star));
    EXPECT_TRUE(Visible(Cell(0).TextBest));
}

TEST_F(ProgressTest, PlayingANewSongTakesItsTagOffTheCellAndTheProfile) {
    ASSERT_TRUE(Visible(Cell(0).ObjectTag));
    PlayToResult(false, 1);
    EXPECT_FALSE(Cell(0).ObjectTag->activeSelf());
    EXPECT_FALSE(Song(0)->IsNew());
    const auto stored = Profiles::FromJsonText(engine->prefs().GetString("profiles"));
    ASSERT_TRUE(stored);
    const SongProgress* played = stored->Find(Song(0)->Id);
    ASSERT_TRUE(played);
    EXPECT_TRUE(played->Played);
    Show(Menu());
    Frames(1);
    EXPECT_FALSE(Visible(Cell(0).ObjectTag));
}

// Runs one after another, on the tab the menu chose: the result says NEW BEST only for a score
// that beats its tab's best, and the share text calls only that a new high score.
struct RunCase {
    Difficulty tab;
    int score;
    bool newBest;
    int best;  // of the tab, after the run
};

TEST_F(ProgressTest, ABestIsKeptPerTabAndOnlyABeatenOneIsNew) {
    const RunCase runs[] = {
        {Difficulty::Easy, 5, true, 5},      {Difficulty::Easy, 3, false, 5},
        {Difficulty::Easy, 5, false, 5},     {Difficulty::Advanced, 2, true, 2},
        {Difficulty::Advanced, 1, false, 2}, {Difficulty::Easy, 6, true, 6},
    };
    for (const RunCase& run : runs) {
        SCOPED_TRACE(std::to_string(static_cast<int>(run.tab)) + " " + std::to_string(run.score));
        Menu().SetTab(run.tab);
        ASSERT_EQ(game->difficulty(), run.tab);
        PlayToResult(false, run.score);
        ASSERT_EQ(game->run().score(), run.score);
        EXPECT_EQ(game->isNewBest(), run.newBest);
        const Result& result = *game->UIViewResult;
        EXPECT_EQ(result.ObjectNewBest->activeSelf(), run.newBest);
        EXPECT_EQ(result.TextBest->text(), "BEST " + std::to_string(run.best));
        EXPECT_EQ(Song(0)->ProgressOn(static_cast<int>(run.tab)).Best, run.best);
        EXPECT_EQ(Cell(0).TextBest->text(), "BEST " + std::to_string(run.best));
        const std::string score = std::to_string(run.score);
        EXPECT_EQ(Shared(),
                  run.newBest ? "New High Score " + score + "!! Can you beat me? https://store.test"
                              : "I scored " + score +
                                    " on First Song! Can you beat me? https://store.test");
    }
    EXPECT_EQ(Song(0)->Score, 6);
    EXPECT_EQ(Song(0)->ProgressOn(static_cast<int>(Difficulty::Normal)).Best, 0);
}

}  // namespace
}  // namespace vt
