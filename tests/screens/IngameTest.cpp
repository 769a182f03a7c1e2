/*
 * Checks the in-run HUD from outside: a test sets a setting in Config::Remote, a value on the
 * session or one through the HUD's own setters, lets frames or seconds pass, then reads the
 * widgets back. What the HUD asks of the game is read from the session's pause flag and its
 * ordered call log, so no real run is needed. The fixture builds the HUD and the give-up popup and
 * shows the HUD before a test body starts, so a setting read at showing takes effect only after
 * hiding and showing again. Time moves only when a test steps it, which is why many checks sit
 * between waits chosen to land inside or just after an animation.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "foundations/Utils.h"
#include "platform/tween/TweenManager.h"
#include "screens/ControlsInUse.h"

namespace vt {
namespace {

// The HUD shown for a run, with the session and the give-up popup it pauses behind.
class IngameTest : public test::ScreenFixture {
protected:
    // The popup has to exist before a test body runs, because pausing shows it and GiveUpShown
    // looks it up by name. The frame after Show lets the HUD update once, so tests begin from a
    // settled screen.
    IngameTest() : hud(MakeIngame()), giveUp(MakeGiveUpPopup()) {
        MakeCatalogue();
        Show(hud);
        Frames(1);
    }

    // The word's scale at rest is (1, 1, 1); a different value means that its punch is under way.
    Vector3 ComboScale() const { return hud.TextCombo->transform().localScale(); }
    // Reads the session's flag and not the HUD's looks, so a HUD that showed the popup without
    // asking for a pause would be caught.
    bool Paused() const { return session.IsGamePause(); }
    // Dereferences what Find returns, so it relies on the popup made in the constructor.
    bool GiveUpShown() { return popups().Find(PopupGiveUp::kPopupName)->isVisible(); }

    Ingame& hud;
    PopupGiveUp& giveUp;
};

// ---- Combo word --------------------------------------------------------------------------------

struct ComboCase {
    int combo;
    // Empty when no word is expected; the test then expects no punch either.
    std::string text;
};

class IngameComboTest : public IngameTest, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(IngameComboTest, ShowsTheWordAndPunchesOnlyForACombo) {
    const ComboCase& c = GetParam();
    hud.SetCombo(c.combo);
    EXPECT_EQ(hud.TextCombo->text(), c.text);
    // Three frames land inside the punch. Checked at once the scale would still be at rest, and
    // after the punch has ended it would be at rest again.
    Frames(3);
    const bool punched = ComboScale() != Vector3(1, 1, 1);
    EXPECT_EQ(punched, !c.text.empty());
}

// Combos 1 to 6 have a word each. From 7 on the last word carries the combo less 6, so 7 gives +1
// and 20 gives +14. Zero and negative combos give no word.
INSTANTIATE_TEST_SUITE_P(Words, IngameComboTest,
                         ::testing::Values(ComboCase{0, ""}, ComboCase{-3, ""},
                                           ComboCase{1, "GREAT"}, ComboCase{2, "AWESOME"},
                                           ComboCase{3, "BRAVO"}, ComboCase{4, "FANTASTIC"},
                                           ComboCase{5, "SUPERB"}, ComboCase{6, "INCREDIBLE"},
                                           ComboCase{7, "INCREDIBLE +1"},
                                           ComboCase{8, "INCREDIBLE +2"},
                                           ComboCase{20, "INCREDIBLE +14"}));

TEST_F(IngameTest, TheScoreShowsWholePastWhatAnIntHolds) {
    // Above 2147483647, the greatest 32-bit int, so a score narrowed on its way to the text would
    // not read the same.
    hud.SetScore(2450035000);
    EXPECT_EQ(hud.TextScore->text(), "2450035000");
}

// The combo's length stays up while the combo lasts; its word pops and then goes.
TEST_F(IngameTest, TheCombosLengthStaysWhileItLastsAfterItsWordHasGone) {
    // A length of one has no text; from two on it is "x" and the number.
    EXPECT_EQ(Ingame::ComboCountText(1), "");
    EXPECT_EQ(Ingame::ComboCountText(2), "x2");
    EXPECT_EQ(Ingame::ComboCountText(76), "x76");
    hud.SetCombo(1);
    EXPECT_FALSE(Visible(hud.TextComboCount)) << "one perfect is no combo yet";
    // Each step comes half a second after the one before, as in a combo being built, and the last
    // leaves the word of combo 12 half a second old.
    for (int combo = 2; combo <= 12; ++combo) {
        hud.SetCombo(combo);
        Seconds(0.5);
    }
    EXPECT_TRUE(Visible(hud.TextComboCount));
    EXPECT_EQ(hud.TextComboCount->text(), "x12");
    EXPECT_TRUE(Visible(hud.TextCombo));
    // The word was still up half a second after the last SetCombo, so its full time and a little
    // more is sure to outlast it.
    Seconds(Ingame::kComboWordSeconds + 0.1);
    EXPECT_FALSE(Visible(hud.TextCombo)) << "the word has popped";
    // The word is hidden but its text is kept: 12 less 6 gives +6. Only SetCombo(0), below,
    // empties the text.
    EXPECT_EQ(hud.TextCombo->text(), "INCREDIBLE +6");
    EXPECT_TRUE(Visible(hud.TextComboCount)) << "the combo lasts";
    hud.SetCombo(0);
    EXPECT_FALSE(Visible(hud.TextComboCount));
    EXPECT_EQ(hud.TextCombo->text(), "");
}

TEST_F(IngameTest, ComboTextStartsEmpty) {
    EXPECT_EQ(hud.TextCombo->text(), "");
}

TEST_F(IngameTest, ASecondComboEndsTheFirstPunchAndStartsItsOwnFromRest) {
    hud.SetCombo(1);
    Seconds(0.1);
    // An assertion that stops the test: were the first punch not under way here, finding the scale
    // at rest after the second combo would prove nothing.
    ASSERT_NE(ComboScale(), Vector3(1, 1, 1));
    hud.SetCombo(2);
    // Read before a frame passes, so it is SetCombo itself that puts the scale back. Without that
    // the second punch would start from wherever the first had got to.
    EXPECT_EQ(ComboScale(), Vector3(1, 1, 1));
    Frames(1);
    EXPECT_NE(ComboScale(), Vector3(1, 1, 1));
    // Long enough for the second punch to run out and leave the word at its rest scale.
    Seconds(0.35);
    EXPECT_EQ(ComboScale(), Vector3(1, 1, 1));
    EXPECT_EQ(hud.TextCombo->text(), "AWESOME");
}

// ---- Life icons --------------------------------------------------------------------------------

struct LifeCase {
    std::string name;
    int max;
    int count;
    std::vector<std::string> colors;  // one per icon
};

class IngameLifeTest : public IngameTest, public ::testing::WithParamInterface<LifeCase> {};

// Icon i keeps full white while i is below the count and is faded otherwise. With 3 lives and 2
// left, icons 0 and 1 stay white and icon 2 fades; a count of -1 looks the same as 0.
TEST_P(IngameLifeTest, LostLivesFadeFromTheLastIcon) {
    const LifeCase& c = GetParam();
    // Set before InitLife, which makes the icons only the first time it is called; a later change
    // of the maximum would not change their number.
    Config::Remote.Life.Max = c.max;
    hud.InitLife();
    // Full lives first, so that the next call is a loss from the maximum, as in a run.
    hud.SetLife(c.max);
    hud.SetLife(c.count);
    // Stops the test on a wrong number of icons, since the loop below indexes ImageLife by the
    // expected colours.
    ASSERT_EQ(hud.ImageLife.size(), c.colors.size());
    ASSERT_EQ(hud.ObjectLifeContainer->childCount(), static_cast<int>(c.colors.size()));
    for (size_t i = 0; i < c.colors.size(); ++i) {
        EXPECT_EQ(hud.ImageLife[i]->color(), Utils::HexToColor(c.colors[i])) << "icon " << i;
        // Icons stand 110 apart from the container's origin: 0, 110, 220.
        EXPECT_EQ(hud.ImageLife[i]->transform().localPosition(), Vector3(110.0f * i, 0, 0));
    }
}

// A maximum of one life makes no icons at all, hence the empty colour list of the last case.
INSTANTIATE_TEST_SUITE_P(
    Lives, IngameLifeTest,
    ::testing::Values(LifeCase{"AllKept", 3, 3, {"#FFFFFF", "#FFFFFF", "#FFFFFF"}},
                      LifeCase{"OneLost", 3, 2, {"#FFFFFF", "#FFFFFF", "#FFFFFF50"}},
                      LifeCase{"AllLost", 3, 0, {"#FFFFFF50", "#FFFFFF50", "#FFFFFF50"}},
                      LifeCase{"BelowZero", 3, -1, {"#FFFFFF50", "#FFFFFF50", "#FFFFFF50"}},
                      LifeCase{"SingleLifeShowsNone", 1, 0, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(IngameTest, LifeIconsAreMadeOnlyAtTheFirstLoading) {
    // Three loadings must leave 3 icons, not 9.
    for (int loading = 0; loading < 3; ++loading)
        hud.InitLife();
    EXPECT_EQ(hud.ObjectLifeContainer->childCount(), 3);
    EXPECT_EQ(hud.ImageLife.size(), 3u);
}

// ---- Tutorial and pause button -----------------------------------------------------------------

// ---- Teaching the ride ---------------------------------------------------------------------

// The hint shows the controls the player touched last, and follows them while it shows.
TEST_F(IngameTest, TheHintShowsTheControlsInUse) {
    struct Case {
        std::function<void()> use;
        ControlsInUse::Kind kind;
    };
    // Each kind differs from the one before it, starting from Touch, so a hint that failed to
    // follow the input would show the wrong lines. Keep that when adding a case.
    const Case cases[] = {
        {[this] { backend.PressKey(KeyCode::Right); }, ControlsInUse::Kind::Keys},
        {[this] { backend.PressPadButton(PadButton::DPadLeft); }, ControlsInUse::Kind::Pad},
        {[this] {
             Tap({540, 300});
         },
         ControlsInUse::Kind::Touch},
        {[this] { backend.PressKey(KeyCode::A); }, ControlsInUse::Kind::Keys},
        {[this] { backend.SetPadAxis(PadAxis::LeftX, -0.9f); }, ControlsInUse::Kind::Pad},
    };
    hud.ShowTutorial();
    // Touch is the kind in use before any input has come.
    EXPECT_EQ(hud.TextControls->text(), Ingame::ControlsText(ControlsInUse::Kind::Touch));
    for (const Case& c : cases) {
        c.use();
        Frames(2);
        // The stick goes back to the centre before the checks: letting go of it must not change
        // the kind, which stays Pad in the last case.
        backend.SetPadAxis(PadAxis::LeftX, 0);
        EXPECT_EQ(engine->Service<ControlsInUse>().kind(), c.kind);
        EXPECT_EQ(hud.TextControls->text(), Ingame::ControlsText(c.kind));
        EXPECT_EQ(hud.TextTapToRide->text(), Ingame::TapText(c.kind));
    }
    // Each kind has lines of its own.
    EXPECT_NE(Ingame::ControlsText(ControlsInUse::Kind::Keys),
              Ingame::ControlsText(ControlsInUse::Kind::Touch));
    EXPECT_NE(Ingame::ControlsText(ControlsInUse::Kind::Pad),
              Ingame::ControlsText(ControlsInUse::Kind::Keys));
    EXPECT_NE(Ingame::TapText(ControlsInUse::Kind::Keys),
              Ingame::TapText(ControlsInUse::Kind::Touch));
}

// The song's name shows before the first tap and for a few seconds of the ride.
TEST_F(IngameTest, TheSongsNameShowsAtTheStartOfARide) {
    // Set before ShowTutorial, so that the hint comes up for this song; its name is shown in
    // capitals.
    session.song = Song(2);
    hud.ShowTutorial();
    Seconds(10);
    EXPECT_TRUE(Visible(hud.TextSongName)) << "until the first tap";
    EXPECT_EQ(hud.TextSongName->text(), "THIRD SONG");
    hud.HideTutorial();
    // The name's time runs from HideTutorial. The first check falls 0.1 s before the fade begins,
    // the second half a fade later and so within it, the third a whole fade after that, past the
    // end.
    Seconds(Ingame::kSongNameSeconds - Ingame::kFadeSeconds - 0.1);
    EXPECT_TRUE(Visible(hud.TextSongName));
    EXPECT_EQ(hud.TextSongName->color().a, 1);
    Seconds(Ingame::kFadeSeconds / 2);
    EXPECT_LT(hud.TextSongName->color().a, 1) << "fading";
    Seconds(Ingame::kFadeSeconds);
    EXPECT_FALSE(Visible(hud.TextSongName));
}

struct TeachCase {
    std::string name;
    bool firstLaunch;
    bool otherSongFirst;  // a ride of another song came before
    // Whether the first ride is expected to name its perfect and its hit; the second ride never
    // is.
    bool named;
};

class IngameTeachTest : public IngameTest, public ::testing::WithParamInterface<TeachCase> {};

// The first song of a first launch names its first perfect and its first hit once each, also over
// a retry of that song; another launch, or another song, names nothing.
TEST_P(IngameTeachTest, TheFirstSongNamesItsFirstPerfectAndHitOnce) {
    const TeachCase& c = GetParam();
    session.firstLaunch = c.firstLaunch;
    // Riding another song first uses up the teaching, even on a first launch.
    if (c.otherSongFirst) {
        session.song = Song(2);
        hud.ShowTutorial();
        hud.HideTutorial();
    }
    session.song = Song(0);
    // The second pass is the retry of the same song, where nothing is named again.
    for (int ride = 0; ride < 2; ++ride) {
        SCOPED_TRACE("ride " + std::to_string(ride));
        hud.SetLife(3);
        hud.SetCombo(0);
        hud.ShowTutorial();
        hud.SetLife(3);  // a load gives the lives again: no hit
        hud.HideTutorial();
        EXPECT_FALSE(Visible(hud.TextCoach));
        // A combo of 1 is the ride's first perfect.
        hud.SetCombo(1);
        const bool named = c.named && ride == 0;
        EXPECT_EQ(Visible(hud.TextCoach), named);
        if (named) {
            EXPECT_EQ(hud.TextCoach->text(), Ingame::kFirstPerfectText);
        }
        // The perfect's text has to be gone first, so that what is visible after the life is lost
        // can only be the hit's.
        Seconds(Ingame::kCoachSeconds + 0.1);
        EXPECT_FALSE(Visible(hud.TextCoach));
        // Going from 3 lives to 2 is the hit; SetLife with an equal or greater number, as at the
        // start of a ride, is not.
        hud.SetLife(2);
        EXPECT_EQ(Visible(hud.TextCoach), named);
        if (named) {
            EXPECT_EQ(hud.TextCoach->text(), Ingame::kFirstHitText);
        }
        // Back to 0 first, so that the next SetCombo(1) is a new perfect and not the same one told
        // twice.
        hud.SetCombo(0);
        hud.SetCombo(1);
        hud.SetLife(1);
        if (named) {
            EXPECT_EQ(hud.TextCoach->text(), Ingame::kFirstHitText) << "each named once";
        }
        // Lets a text still showing run out, as the next ride expects none before its first
        // perfect.
        Seconds(Ingame::kCoachSeconds + 0.1);
    }
}

// Only a first launch with no other song ridden before it is taught.
INSTANTIATE_TEST_SUITE_P(Launches, IngameTeachTest,
                         ::testing::Values(TeachCase{"FirstLaunch", true, false, true},
                                           TeachCase{"LaterLaunch", false, false, false},
                                           TeachCase{"FirstLaunchAfterAnotherSong", true, true,
                                                     false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(IngameTest, TutorialHintShowsUntilTheFirstTouch) {
    hud.ShowTutorial();
    EXPECT_TRUE(Visible(hud.ObjectTutorial));
    hud.HideTutorial();
    EXPECT_FALSE(Visible(hud.ObjectTutorial));
}

struct PauseButtonCase {
    bool usePauseButton;
    bool shown;
};

class IngamePauseButtonTest : public IngameTest,
                              public ::testing::WithParamInterface<PauseButtonCase> {};

TEST_P(IngamePauseButtonTest, EachShowingSetsThePauseButtonFromTheConfiguration) {
    hud.SetPauseButton(false);  // the lose delay of the last run hid it
    Hide(hud);
    // Changed while the HUD is hidden, because it is the showing that sets the button from it,
    // undoing the SetPauseButton(false) above.
    Config::Remote.General.UsePauseButton = GetParam().usePauseButton;
    Show(hud);
    EXPECT_EQ(Visible(hud.ButtonGiveUp), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Config, IngamePauseButtonTest,
                         ::testing::Values(PauseButtonCase{true, true},
                                           PauseButtonCase{false, false}));

// ---- Pausing -----------------------------------------------------------------------------------

TEST_F(IngameTest, PauseButtonPausesBehindTheGiveUpPopup) {
    TapOn(*hud.ButtonGiveUp);
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(GiveUpShown());
}

TEST_F(IngameTest, ASecondPauseClickWhilePausedDoesNothing) {
    TapOn(*hud.ButtonGiveUp);
    MakeLoadingPopup();
    // Makes the loading popup the last one shown. A second showing of the give-up popup would take
    // that place, which the last check would notice.
    popups().Show(PopupLoading::kPopupName);
    // Clicks the button directly instead of touching the screen, where the popups now lie over it,
    // so the HUD's own handling of a click while paused is what is tested.
    hud.ButtonGiveUp->Click();
    EXPECT_TRUE(Paused());
    // The give-up popup was not shown again over the later one.
    EXPECT_EQ(popups().LastShown()->popupName(), PopupLoading::kPopupName);
}

struct BackKeyCase {
    std::string name;
    bool useBackKey;
    bool pausedBefore;
    bool pausedAfter;
    bool popupAfter;
};

class IngameBackKeyTest : public IngameTest, public ::testing::WithParamInterface<BackKeyCase> {};

TEST_P(IngameBackKeyTest, BackKeyTogglesThePause) {
    const BackKeyCase& c = GetParam();
    Config::Remote.General.UsePauseBackKey = c.useBackKey;
    if (c.pausedBefore) {
        // The pause button works whatever the back key setting is, so it can also set up the case
        // with the key off.
        hud.ButtonGiveUp->Click();
        Seconds(0.3);
    }
    backend.PressBack();
    Frames(1);
    Seconds(0.3);  // the popup's own animation runs on unscaled time
    EXPECT_EQ(Paused(), c.pausedAfter);
    EXPECT_EQ(GiveUpShown(), c.popupAfter);
}

// With the key in use each press flips the pause and the popup with it; with the key off both stay
// as they were, whether playing or paused.
INSTANTIATE_TEST_SUITE_P(Keys, IngameBackKeyTest,
                         ::testing::Values(BackKeyCase{"Pauses", true, false, true, true},
                                           BackKeyCase{"Resumes", true, true, false, false},
                                           BackKeyCase{"OffWhilePlaying", false, false, false,
                                                       false},
                                           BackKeyCase{"OffWhilePaused", false, true, true, true}),
                         [](const auto& info) { return info.param.name; });

// While a resume counts down the run is still paused, and not ready: the back key takes the
// player back to the pause, as the HUD shows the seconds left.
TEST_F(IngameTest, TheBackKeyDuringTheResumeCountdownGoesBackToThePause) {
    Config::Remote.General.UsePauseBackKey = true;
    // Set on the fields and not through Pause(), so that the call log stays empty and later holds
    // only what the back key caused.
    session.paused = true;
    session.countdown = 2;
    Frames(1);
    EXPECT_EQ(hud.TextCountdown->text(), "2");
    backend.PressBack();
    Frames(1);
    Seconds(0.3);
    // One Pause and no Resume: the key must not be taken for the one that closes a pause. The
    // session's Pause also sets the countdown to 0, which empties the HUD's number below.
    EXPECT_EQ(session.calls, std::vector<std::string>{"Pause"});
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(GiveUpShown());
    EXPECT_EQ(hud.TextCountdown->text(), "");
}

// After its last note or its last life a run cannot be paused: neither the back key, nor going
// away, nor the pause button pauses it.
TEST_F(IngameTest, NothingPausesARunThatCannotBePaused) {
    // Both settings are turned on so that nothing but the session's CanPause() stands in the way
    // of a pause.
    Config::Remote.General.UsePauseBackKey = true;
    Config::Remote.General.UsePauseButton = true;
    session.pausable = false;
    backend.PressBack();
    Frames(1);
    engine->SetApplicationPaused(true);
    engine->SetApplicationPaused(false);
    hud.ButtonGiveUp->Click();
    Seconds(0.3);
    EXPECT_TRUE(session.calls.empty());
    EXPECT_FALSE(GiveUpShown());
}

struct BackgroundCase {
    std::string name;
    bool usePauseButton;
    bool paused;
};

class IngameBackgroundTest : public IngameTest,
                             public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(IngameBackgroundTest, GoingToTheBackgroundPausesWhenThePauseButtonIsUsed) {
    Config::Remote.General.UsePauseButton = GetParam().usePauseButton;
    // Checked with no frame in between: the pause has to be asked for within this call, as an
    // application in the background may get no more frames.
    engine->SetApplicationPaused(true);
    EXPECT_EQ(Paused(), GetParam().paused);
    EXPECT_EQ(GiveUpShown(), GetParam().paused);
    // Coming back changes nothing: the player resumes from the popup.
    engine->SetApplicationPaused(false);
    // Gives the HUD frames in which it could wrongly resume by itself.
    Frames(2);
    EXPECT_EQ(Paused(), GetParam().paused);
}

INSTANTIATE_TEST_SUITE_P(Config, IngameBackgroundTest,
                         ::testing::Values(BackgroundCase{"PauseButtonUsed", true, true},
                                           BackgroundCase{"PauseButtonOff", false, false}),
                         [](const auto& info) { return info.param.name; });

// ---- Give-up popup -----------------------------------------------------------------------------

TEST_F(IngameTest, BackToTheRunResumesIt) {
    TapOn(*hud.ButtonGiveUp);
    // Lets the popup finish opening before its button is tapped.
    Seconds(0.3);
    TapOn(*giveUp.ButtonBack);
    // The log is compared whole, so a call made twice or in another order fails as well.
    EXPECT_EQ(session.calls, (std::vector<std::string>{"Pause", "Resume"}));
    Seconds(0.3);
    EXPECT_FALSE(GiveUpShown());
}

// Time runs again before the run is given up, so that the lose delay of the give-up counts down.
TEST_F(IngameTest, GivingUpResumesTheRunThenGivesItUp) {
    TapOn(*hud.ButtonGiveUp);
    Seconds(0.3);
    TapOn(*giveUp.ButtonGiveUp);
    EXPECT_EQ(session.calls, (std::vector<std::string>{"Pause", "Resume", "GiveUp"}));
    Seconds(0.3);
    EXPECT_FALSE(GiveUpShown());
}

// The HUD shows the run it is handed: its progress on the bar, and each star as the run earns it.
TEST_F(IngameTest, TheProgressBarShowsTheRunsProgressAndStars) {
    session.runModel.SetProgress(0.75f);
    // The HUD is not told of the change; it reads the run's progress on its next frame.
    Frames(1);
    EXPECT_FLOAT_EQ(hud.IngameProgress->ProgessBar->value(), 0.75f);
    // At 0.75 of the run two stars are earned and the third is still to come.
    EXPECT_EQ(hud.IngameProgress->shownStars(), 2);
}

}  // namespace
}  // namespace vt
