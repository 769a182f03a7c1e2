/*
 * Checks the two faces of the ad-wait popup, waiting and error, and the turning of its spinner.
 * Tests open and close it by name through popups() and switch it to the error face with ShowError.
 * Waiting and ShowingError each look at the icon, the message and the close button, so a mix of
 * the two faces satisfies neither.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ScreenFixture.h"

namespace vt {
namespace {

// The ad-wait popup, shown by name as the ad flow shows it.
class PopupLoadingTest : public test::ScreenFixture {
protected:
    PopupLoadingTest() : popup(MakeLoadingPopup()) { Frames(1); }

    bool Waiting() const {
        return Visible(popup.LoadingIcon) && !Visible(popup.LoadingMessage) &&
               !Visible(popup.ButtonClose);
    }
    bool ShowingError() const {
        return !Visible(popup.LoadingIcon) && Visible(popup.LoadingMessage) &&
               Visible(popup.ButtonClose);
    }
    bool Open() { return popups().Find(PopupLoading::kPopupName)->isVisible(); }
    // The spinner's turn about z, in degrees within -180..180.
    float Spin() const {
        const float z = popup.LoadingIcon->transform().localEulerAngles().z;
        // Folds the angle to the nearest turn, so 355 reads as -5.
        return std::remainder(z, 360.0f);
    }

    PopupLoading& popup;
};

TEST_F(PopupLoadingTest, ComesUpWaitingEveryTime) {
    popups().Show(PopupLoading::kPopupName);
    EXPECT_TRUE(Waiting());
    popup.ShowError();
    EXPECT_TRUE(ShowingError());
    popups().Hide(PopupLoading::kPopupName);
    Seconds(0.5);
    popups().Show(PopupLoading::kPopupName);
    EXPECT_TRUE(Waiting());
}

TEST_F(PopupLoadingTest, AnErrorStaysUntilTheCloseButton) {
    popups().Show(PopupLoading::kPopupName);
    popup.ShowError();
    Seconds(6);  // longer than the ad time-out, which an error does not start
    EXPECT_TRUE(Open());
    TapOn(*popup.ButtonClose);
    EXPECT_FALSE(Open());
}

TEST_F(PopupLoadingTest, SpinsFiveDegreesAFrameAlsoWhileTimeIsStopped) {
    popups().Show(PopupLoading::kPopupName);
    Frames(1);
    const float start = Spin();
    Frames(3);
    // The difference is folded again because the spin may cross the half turn: from -175 to 170 is
    // 345, which folds to -15.
    EXPECT_NEAR(std::remainder(Spin() - start, 360.0f), -15, 0.01f);
    engine->time().SetTimeScale(0);
    Frames(2);
    // Two more frames add -10 at time scale 0, so the turn does not depend on scaled time.
    EXPECT_NEAR(std::remainder(Spin() - start, 360.0f), -25, 0.01f);
}

}  // namespace
}  // namespace vt
