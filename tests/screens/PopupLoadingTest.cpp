#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "ScreenFixture.h"
#include "content/StreamingAssetLoader.h"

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
    EXPECT_NEAR(std::remainder(Spin() - start, 360.0f), -15, 0.01f);
    engine->time().SetTimeScale(0);
    Frames(2);
    EXPECT_NEAR(std::remainder(Spin() - start, 360.0f), -25, 0.01f);
}

// The popup as the session's request for a rewarded video uses it: the connection is checked
// first, and the video is asked for only when there is one and the network has a video.
struct AdWaitCase {
    const char* name;
    bool online;
    bool videoAvailable;
    bool error;
};

class PopupLoadingAdWait : public PopupLoadingTest,
                           public ::testing::WithParamInterface<AdWaitCase> {
protected:
    void SetUp() override { MakeGame(); }
};

TEST_P(PopupLoadingAdWait, ShowsTheErrorOrWaitsFiveSecondsForTheVideo) {
    const AdWaitCase c = GetParam();
    if (c.online) {
        const std::string reachable = dataDir.File("reachable");
        std::ofstream(reachable) << "ok";
        StreamingAssetLoader::Instance()->SetConnectivityUrl(reachable);
    }
    ads->rewardedAvailable = c.videoAvailable;
    game->ShowRewardVideoForUnlock(Song(1));
    ASSERT_TRUE(FramesUntil([this] { return ads->rewardedShows > 0 || ShowingError(); }));
    EXPECT_EQ(ShowingError(), c.error);
    EXPECT_EQ(ads->rewardedShows, c.error ? 0 : 1);
    Seconds(4.9);
    EXPECT_TRUE(Open());
    EXPECT_EQ(Waiting(), !c.error);
    Seconds(0.2);
    // A video that never starts stops the wait after 5 s; an error stays for the close button.
    EXPECT_EQ(Open(), c.error);
}

INSTANTIATE_TEST_SUITE_P(Requests, PopupLoadingAdWait,
                         ::testing::Values(AdWaitCase{"Offline", false, true, true},
                                           AdWaitCase{"NoVideo", true, false, true},
                                           AdWaitCase{"VideoShown", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt
