/*
 * Drives popups through the PopupManager and checks which are visible, which was shown last and
 * how they open and close. The fixture builds two popups under one canvas and tells them apart by
 * name and by their answer to the back key. Being visible and being active are separate states:
 * Hide ends the first at once, while the object stays active until its closing animation is over.
 * Tests that look at the end of an animation therefore call Settle first.
 */
#include <gtest/gtest.h>

#include <string>

#include "UiFixture.h"
#include "platform/engine/LogCapture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Popup.h"
#include "platform/ui/PopupManager.h"

namespace vt {
namespace {

// Two popups under a popup layer: "GiveUp", which the back key leaves alone (the HUD handles the
// key itself), and "Loading", which the back key closes.
class PopupTest : public test::UiFixture {
protected:
    PopupTest() {
        GameObject& layer = Canvas("Popups");
        giveUp = &MakePopup(layer, "GiveUp", false);
        loading = &MakePopup(layer, "Loading", true);
        Frames(1);
    }

    // Builds an 800 x 600 element in the middle of the layer. The name serves both the object and
    // the popup, and it is the popup's name that Show, Hide and Find look up.
    Popup& MakePopup(GameObject& layer, const std::string& name, bool hideOnBack) {
        GameObject& object = Element(name, &layer.transform(), {0.5f, 0.5f}, {0, 0}, {800, 600});
        object.AddComponent<Image>();
        return object.AddComponent<Popup>(name, hideOnBack);
    }

    PopupManager& popups() { return engine->Service<PopupManager>(); }
    // Passes the key on only if the input reports it as pressed in the current frame, so a test
    // must press, run one frame and then call this.
    void Back() {
        if (engine->input().backKeyDown())
            popups().HandleBack();
    }
    // Long enough for any show or hide animation to finish.
    void Settle() { Seconds(0.5); }

    Popup* giveUp = nullptr;
    Popup* loading = nullptr;
};

TEST_F(PopupTest, PopupsStartHidden) {
    EXPECT_FALSE(giveUp->gameObject().activeSelf());
    EXPECT_FALSE(popups().IsAnyVisible());
    EXPECT_EQ(popups().LastShown(), nullptr);
}

// The manager remembers the order of showing: hiding the newest popup makes the one shown before
// it the last shown again, and null is left once none is up.
TEST_F(PopupTest, ShowingTwoMakesTheSecondTheLastShown) {
    EXPECT_EQ(popups().Show("GiveUp"), giveUp);
    EXPECT_EQ(popups().Show("Loading"), loading);
    EXPECT_TRUE(popups().IsAnyVisible());
    EXPECT_EQ(popups().LastShown(), loading);
    EXPECT_TRUE(popups().Hide("Loading"));
    EXPECT_EQ(popups().LastShown(), giveUp);
    EXPECT_TRUE(popups().Hide("GiveUp"));
    EXPECT_FALSE(popups().IsAnyVisible());
    EXPECT_EQ(popups().LastShown(), nullptr);
}

// The second Show of "GiveUp" turns the order GiveUp, Loading into Loading, GiveUp, so hiding
// GiveUp uncovers Loading.
TEST_F(PopupTest, ShowingAgainMovesAPopupToTheTop) {
    popups().Show("GiveUp");
    popups().Show("Loading");
    popups().Show("GiveUp");
    EXPECT_EQ(popups().LastShown(), giveUp);
    popups().Hide("GiveUp");
    EXPECT_EQ(popups().LastShown(), loading);
}

TEST_F(PopupTest, BackHidesOnlyAPopupSetToHideOnBack) {
    // Loading goes first so that it lies beneath GiveUp. It would close on the back key, but the
    // key concerns the last shown popup and does not reach past it.
    popups().Show("Loading");
    popups().Show("GiveUp");
    EXPECT_TRUE(popups().HandleBack());  // the key belongs to the popups...
    EXPECT_TRUE(giveUp->isVisible());    // ...but the last shown stays
    EXPECT_TRUE(loading->isVisible());

    popups().Hide("GiveUp");
    EXPECT_TRUE(popups().HandleBack());
    EXPECT_FALSE(loading->isVisible());
    EXPECT_FALSE(popups().IsAnyVisible());
    EXPECT_FALSE(popups().HandleBack());  // nothing up: the screen may use the key
}

TEST_F(PopupTest, BackKeyOfTheFrameClosesTheLastShown) {
    popups().Show("Loading");
    Settle();
    backend.PressBack();
    Frames(1);
    Back();
    Settle();
    EXPECT_FALSE(loading->gameObject().activeSelf());
}

TEST_F(PopupTest, HideAnimatesThenDeactivates) {
    popups().Show("Loading");
    Settle();
    EXPECT_FLOAT_EQ(loading->alpha(), 1);
    EXPECT_FLOAT_EQ(loading->transform().localScale().x, 1);
    popups().Hide("Loading");
    EXPECT_FALSE(popups().IsAnyVisible());
    EXPECT_TRUE(loading->gameObject().activeSelf());  // still closing
    EXPECT_TRUE(loading->isClosing());
    Frames(2);
    // Two frames into the hide the popup must have begun to fade but, as Settle has not run yet,
    // it is still on its way out.
    EXPECT_LT(loading->alpha(), 1);
    Settle();
    EXPECT_FALSE(loading->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(loading->transform().localScale().x, 1);  // back at rest for the next show
}

TEST_F(PopupTest, ShowAnimatesInEvenWhileTheGameIsPaused) {
    // With a time scale of 0 game time stands still, so the animation can reach its end only if it
    // runs on unscaled time.
    engine->time().SetTimeScale(0);
    popups().Show("GiveUp");
    EXPECT_TRUE(giveUp->gameObject().activeSelf());
    EXPECT_LT(giveUp->alpha(), 1);
    Settle();
    EXPECT_FLOAT_EQ(giveUp->alpha(), 1);
    popups().Hide("GiveUp");
    Settle();
    EXPECT_FALSE(giveUp->gameObject().activeSelf());
}

TEST_F(PopupTest, ShowWhileClosingOpensAgain) {
    popups().Show("Loading");
    Settle();
    popups().Hide("Loading");
    // Three frames leave the hide unfinished, so the next Show has to take over from a running
    // animation. The Settle after it gives a leftover hide time to deactivate the popup, which the
    // checks would catch.
    Frames(3);
    popups().Show("Loading");
    Settle();
    EXPECT_TRUE(loading->gameObject().activeSelf());
    EXPECT_TRUE(loading->isVisible());
    EXPECT_FLOAT_EQ(loading->alpha(), 1);
}

TEST_F(PopupTest, ClosingPopupsButtonsAreNotClicked) {
    GameObject& close = Element("Close", &loading->transform(), {0.5f, 0.5f}, {0, 0}, {200, 100});
    int clicks = 0;
    close.AddComponent<Button>().onClick().Subscribe([&] { ++clicks; });
    popups().Show("Loading");
    Settle();
    // The centre of a 1080 x 1920 screen, where the button lies. This first tap proves that the
    // button works, so the missing click later is due to the closing.
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
    // The press lands while the popup is open and the release comes after Hide, so a button must
    // not complete a click that began before the closing.
    backend.TouchDown({540, 960});
    Frames(1);
    popups().Hide("Loading");
    backend.TouchUp();
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PopupTest, UnknownNameIsLoggedAndShowsNothing) {
    LogCapture log;
    EXPECT_EQ(popups().Show("Shop"), nullptr);
    EXPECT_TRUE(log.Contains("No popup is named 'Shop'"));
    // Show answers an unknown name with null and Hide with false, so a caller can tell that
    // nothing happened.
    EXPECT_FALSE(popups().Hide("Shop"));
    EXPECT_FALSE(popups().IsAnyVisible());
}

TEST_F(PopupTest, PopupDeactivatedFromOutsideIsNoLongerVisible) {
    popups().Show("Loading");
    popups().Show("GiveUp");
    // Bypasses the manager by switching off the parent of both popups; the manager has to drop
    // them without a call to Hide.
    giveUp->transform().parent()->gameObject().SetActive(false);  // the whole layer goes
    EXPECT_FALSE(popups().IsAnyVisible());
    EXPECT_EQ(popups().LastShown(), nullptr);
}

TEST_F(PopupTest, DestroyedPopupLeavesTheVisibleList) {
    popups().Show("GiveUp");
    popups().Show("Loading");
    // After this the member loading points to a destroyed object, so the checks below go through
    // the manager and never touch it.
    engine->DestroyImmediate(loading->gameObject());
    EXPECT_EQ(popups().LastShown(), giveUp);
    EXPECT_EQ(popups().Find("Loading"), nullptr);
}

}  // namespace
}  // namespace vt
