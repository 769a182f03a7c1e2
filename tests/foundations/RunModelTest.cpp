#include "foundations/RunModel.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vt {
namespace {

TEST(RunModel, PerfectPassesBuildTheComboAndOtherPassesEndIt) {
    RunModel run;
    for (bool perfect : {true, true, true, false, true})
        run.Pass(perfect);
    // A perfect pass scores the combo it reaches, 1, 2, 3; the other pass scores 1 and ends the
    // combo, so the last starts again at 1.
    EXPECT_EQ(run.score(), 1 + 2 + 3 + 1 + 1);
    EXPECT_EQ(run.combo(), 1);
}

// A dense hour of perfect passes (70,000 notes) scores 2,450,035,000: past what an int holds.
TEST(RunModel, TheScoreOfALongPerfectRunIsKeptWhole) {
    RunModel run;
    for (int note = 0; note < 70000; ++note)
        run.Pass(true);
    EXPECT_EQ(run.score(), std::int64_t{70000} * 70001 / 2);
}

// Stars come at 40, 70 and 100 % of the song, as the single-precision thresholds say.
TEST(RunModel, StarsComeAtTheirThresholdsAndGoWithTheSongsStart) {
    RunModel run;
    // The order matters: stars survive the drop from 1.0 to 0.5 and go only at 0.
    const std::pair<float, int> steps[] = {{0.39f, 0}, {0.4f, 1},        {0.69f, 1},
                                           {0.7f, 1},  {0.70000005f, 2}, {0.99f, 2},
                                           {1.0f, 3},  {0.5f, 3},        {0.0f, 0}};
    for (const auto& [progress, stars] : steps) {
        run.SetProgress(progress);
        EXPECT_EQ(run.stars(), stars) << "at " << progress;
    }
}

TEST(RunModel, AContinueGoesOnFromTheNoteReachedWithItsStarsAndNoCombo) {
    RunModel run;
    run.SetLives(3);
    run.Pass(true);
    run.Pass(true);
    run.SetProgress(0.8f);
    EXPECT_EQ(run.LoseLife(), 2);
    run.Lost(0.8f);
    run.Continue(57, 0.8f);
    EXPECT_EQ(run.noteStartIndex(), 57);
    EXPECT_EQ(run.combo(), 0);
    EXPECT_EQ(run.score(), 3) << "a continue keeps the score";
    EXPECT_EQ(run.stars(), 2);
    EXPECT_FLOAT_EQ(run.progress(), 0.8f);
    run.Reset();
    EXPECT_EQ(run.score(), 0);
    EXPECT_EQ(run.stars(), 0);
    EXPECT_EQ(run.noteStartIndex(), 0);
}

// A continue at a lower share than the run had reached (the note it goes on from lies before
// the furthest one) takes back the stars beyond that share; they are earned again on the way.
TEST(RunModel, AContinueAtALowerShareTakesStarsBackToBeEarnedAgain) {
    RunModel run;
    run.SetProgress(0.75f);
    ASSERT_EQ(run.stars(), 2);
    run.Continue(40, 0.5f);
    EXPECT_EQ(run.stars(), 1);
    run.SetProgress(0.69f);
    EXPECT_EQ(run.stars(), 1);
    run.SetProgress(0.71f);
    EXPECT_EQ(run.stars(), 2) << "earned again";
}

TEST(RunModel, AWinRecordsTheWholeSongWithEveryStar) {
    RunModel run;
    run.SetProgress(0.2f);
    run.Lost(0.2f);
    run.Won();
    EXPECT_FLOAT_EQ(run.percentCompleted(), 1.0f);
    EXPECT_EQ(run.stars(), RunModel::kStars);
}

}  // namespace
}  // namespace vt
