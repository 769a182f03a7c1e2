/*
 * Feeds touches into the headless backend and checks which button raises a click. A touch goes to
 * the topmost element under the finger, and the click comes on release, provided press and release
 * both fall on the same button and it can be clicked at that time. The backend's touch state is
 * read when a frame runs, so the tests run a frame between a manual press and its release. The
 * shared fixture counts the clicks of one button in the middle of the screen.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/engine/LogCapture.h"
#include "platform/ui/Button.h"
#include "platform/ui/GameEventBus.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vt {
namespace {

// A 200 x 100 button centred on the screen (440..640 x 910..1010), counting its clicks.
class ButtonTest : public test::UiFixture {
protected:
    // The button is made from object, so object has to stay declared before it: members are
    // initialised in the order of their declaration.
    ButtonTest() : object(Element("Play")), button(object.AddComponent<Button>()) {
        object.AddComponent<Image>();
        button.onClick().Subscribe([this] { ++clicks; });
    }

    GameObject& object;
    Button& button;
    int clicks = 0;
};

struct TapCase {
    std::string name;
    // Screen points with y growing upward, which is why 1011 lies just above the button's top at
    // 1010.
    Vector2 press, release;
    int clicks;
};

class ButtonTapTest : public ButtonTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(ButtonTapTest, ClicksOnlyForAPressAndReleaseInside) {
    const TapCase& c = GetParam();
    Tap(c.press, c.release);
    Frames(3);  // a finished press is not clicked again later
    EXPECT_EQ(clicks, c.clicks);
}

// The corner at 440, 910 counts as inside. A finger may wander between press and release, but both
// ends have to be on the button.
INSTANTIATE_TEST_SUITE_P(
    Taps, ButtonTapTest,
    ::testing::Values(TapCase{"Inside", {540, 960}, {540, 960}, 1},
                      TapCase{"MovedWithinTheButton", {450, 920}, {630, 1000}, 1},
                      TapCase{"OnTheEdge", {440, 910}, {440, 910}, 1},
                      TapCase{"Outside", {700, 960}, {700, 960}, 0},
                      TapCase{"JustAbove", {540, 1011}, {540, 1011}, 0},
                      TapCase{"PressedInsideReleasedOutside", {540, 960}, {540, 1200}, 0},
                      TapCase{"PressedOutsideReleasedInside", {540, 1200}, {540, 960}, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(ButtonTest, HeldFingerDoesNotClickUntilLifted) {
    backend.TouchDown({540, 960});
    Frames(5);
    EXPECT_EQ(clicks, 0);
    // The pressed state lasts as long as the finger is down and ends in the frame that handles the
    // release.
    EXPECT_TRUE(button.isPressed());
    backend.TouchUp();
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.isPressed());
}

// Tries the three ways to switch a button off one at a time, undoing each before the next, so that
// a single cause blocks each tap.
TEST_F(ButtonTest, ButtonThatCannotBeClickedRaisesNothing) {
    button.SetInteractable(false);
    Tap({540, 960});
    button.SetInteractable(true);
    button.SetEnabled(false);
    Tap({540, 960});
    button.SetEnabled(true);
    object.SetActive(false);
    Tap({540, 960});
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, ButtonSwitchedOffDuringThePressIsNotClicked) {
    backend.TouchDown({540, 960});
    Frames(1);
    // The press was already taken in the frame before; the state at release is what decides.
    button.SetInteractable(false);
    backend.TouchUp();
    Frames(1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, OnlyTheTopmostOfOverlappingButtonsIsClicked) {
    GameObject& cover = Element("Cover");  // created later, so drawn over the first
    int coverClicks = 0;
    cover.AddComponent<Button>().onClick().Subscribe([&] { ++coverClicks; });
    Tap({540, 960});
    EXPECT_EQ(coverClicks, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, ImageAboveTheButtonKeepsTheTouchFromIt) {
    GameObject& backdrop = Element("Backdrop", nullptr, {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    // Half transparent, yet it still takes the touch: being a raycast target matters here, not the
    // alpha.
    Image& image = backdrop.AddComponent<Image>(Color{0, 0, 0, 0.5f});
    Tap({540, 960});
    EXPECT_EQ(clicks, 0);
    image.SetRaycastTarget(false);
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, CaptionOnTheButtonStillClicksIt) {
    GameObject& caption = Element("Caption", &object.transform(), {0.5f, 0.5f}, {0, 0}, {180, 80});
    caption.AddComponent<Text>("PLAY");
    // The icon is hit first, but it is a child of the button and has no button of its own.
    caption.AddComponent<Image>();  // an icon inside the button: its touches go to the button
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ClickSendsTheButtonsGameEventWithItAsSender) {
    button.SetClickEvent("revival_click");
    std::vector<GameEventMessage> heard;
    Subscription listening = engine->Service<GameEventBus>().AddListener(
        [&](const GameEventMessage& message) { heard.push_back(message); });
    Tap({540, 960});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].eventName, "revival_click");
    EXPECT_EQ(heard[0].sender, &object);
}

TEST_F(ButtonTest, ThrowingClickHandlerIsLoggedAndInputGoesOn) {
    LogCapture log;
    // Added after the counting handler from the constructor. Two clicks at the end show that the
    // exception neither stops the counting nor blocks the next tap.
    button.onClick().Subscribe([] { throw std::runtime_error("broken"); });
    Tap({540, 960});
    EXPECT_TRUE(log.Contains("Exception in the click of Play: broken"));
    Tap({540, 960});
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, TwoFingersOnTwoButtonsEachClickTheirOwn) {
    // 400 units above the centre, so around y = 1360, clear of the first button.
    GameObject& other = Element("Other", nullptr, {0.5f, 0.5f}, {0, 400});
    int otherClicks = 0;
    other.AddComponent<Button>().onClick().Subscribe([&] { ++otherClicks; });
    // The second argument tells the fingers apart, so each release is matched with its own press.
    backend.TouchDown({540, 960}, 0);
    backend.TouchDown({540, 1360}, 1);
    Frames(1);
    backend.TouchUp(0);
    backend.TouchUp(1);
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(otherClicks, 1);
}

TEST_F(ButtonTest, HitTestingFollowsTheScreenSize) {
    // Half of the 1080 x 1920 layout, so positions and sizes halve. The old centre, 540, 960, is
    // now the corner of the screen.
    engine->screen().SetSize(540, 960);  // the button now covers 220..320 x 455..505
    Tap({540, 960});
    EXPECT_EQ(clicks, 0);
    Tap({270, 480});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace vt
