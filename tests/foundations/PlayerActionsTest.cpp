#include "foundations/PlayerActions.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Popup.h"
#include "platform/ui/PopupManager.h"
#include "platform/ui/UiFixture.h"

namespace vt::test {
namespace {

class PlayerActionsTest : public UiFixture {
protected:
    // Asks for the service up front so that it is in place before a test's first frame.
    PlayerActionsTest() { engine->Service<PlayerActions>(); }

    const PlayerActions& actions() { return engine->Service<PlayerActions>(); }
    // Runs frames and adds up the lane steps they gave.
    int Steps(int frames) {
        int steps = 0;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            steps += actions().laneStep();
        }
        return steps;
    }
    // A button on the canvas, centred at x, counting its clicks.
    Button& MakeButton(const std::string& name, float x, bool isDefault, int& clicks,
                       Transform* parent = nullptr) {
        GameObject& object = Element(name, parent, {0.5f, 0.5f}, {x, 0});
        Button& button = object.AddComponent<Button>();
        button.SetDefault(isDefault);
        // The counter is held by reference, so it must outlive the button's last click.
        button.onClick().Subscribe([&clicks] { ++clicks; });
        return button;
    }
};

struct SteerCase {
    std::string name;
    std::function<void(HeadlessBackend&, bool down)> hold;
    int direction;
};

// Every steering key and the d-pad: steering that way in every frame it is held; let go within
// the tap time it was a tap, one lane step in the frame it is let go; held longer, no step.
TEST_F(PlayerActionsTest, EverySteeringControlSteersWhileHeldAndStepsALaneOnlyWhenTapped) {
    const std::vector<SteerCase> cases = {
        {"Left", [](HeadlessBackend& b, bool d) { b.HoldKey(KeyCode::Left, d); }, -1},
        {"A", [](HeadlessBackend& b, bool d) { b.HoldKey(KeyCode::A, d); }, -1},
        {"Right", [](HeadlessBackend& b, bool d) { b.HoldKey(KeyCode::Right, d); }, 1},
        {"D", [](HeadlessBackend& b, bool d) { b.HoldKey(KeyCode::D, d); }, 1},
        {"d-pad left", [](HeadlessBackend& b, bool d) { b.HoldPadButton(PadButton::DPadLeft, d); },
         -1},
        {"d-pad right",
         [](HeadlessBackend& b, bool d) { b.HoldPadButton(PadButton::DPadRight, d); }, 1},
    };
    // 60 frames a second: 7 frames held are a tap (0.117 s), 8 are not (0.133 s).
    for (int frames : {1, 7, 8, 30}) {
        for (const SteerCase& c : cases) {
            c.hold(backend, true);
            for (int i = 0; i < frames; ++i) {
                Frames(1);
                EXPECT_EQ(actions().steerHeld(), c.direction) << c.name;
                EXPECT_EQ(actions().laneStep(), 0) << c.name << ": no step while held";
            }
            c.hold(backend, false);
            EXPECT_EQ(Steps(1), frames <= 7 ? c.direction : 0) << c.name << " held " << frames;
            EXPECT_EQ(actions().steerHeld(), 0) << c.name;
            EXPECT_EQ(Steps(10), 0) << c.name;
        }
    }
}

// The tap time is the time the press steered: let go after exactly the tap time it was a hold.
TEST_F(PlayerActionsTest, APressOfExactlyTheTapTimeIsAHold) {
    for (double frame : {0.06, 0.059}) {
        backend.SetFrameSeconds(frame);
        backend.HoldKey(KeyCode::Right);
        Frames(2);
        backend.ReleaseKey(KeyCode::Right);
        EXPECT_EQ(Steps(1), frame < 0.06 ? 1 : 0) << "two frames of " << frame << " s";
    }
}

TEST_F(PlayerActionsTest, AQuickPressIsOneStepAndPressesOneFrameApartAreTwo) {
    backend.PressKey(KeyCode::Right);
    EXPECT_EQ(Steps(10), 1);
    backend.PressKey(KeyCode::Left);
    Frames(1);
    EXPECT_EQ(actions().steerHeld(), -1);
    EXPECT_EQ(Steps(1), -1);
    backend.PressKey(KeyCode::Left);
    Frames(1);
    EXPECT_EQ(Steps(1), -1);
    // Both ways at once steer neither way; each is still a tap of its own.
    backend.HoldKey(KeyCode::Left);
    backend.HoldKey(KeyCode::Right);
    Frames(1);
    EXPECT_EQ(actions().steerHeld(), 0);
    backend.ReleaseKey(KeyCode::Left);
    EXPECT_EQ(Steps(1), -1);
    EXPECT_EQ(actions().steerHeld(), 1);
}

// The stick steers by its tilt beyond the dead zone, from nothing at its edge to full tilt.
TEST_F(PlayerActionsTest, TheStickSteersByItsTiltBeyondTheDeadZone) {
    const float dead = PlayerActions::kStickDeadZone;
    const std::vector<std::pair<float, float>> tilts = {
        {0, 0},         {0.1f, 0}, {dead, 0}, {-dead, 0},      {dead + 0.085f, 0.1f},
        {0.575f, 0.5f}, {1, 1},    {-1, -1},  {-0.83f, -0.8f},
    };
    for (const auto& [value, tilt] : tilts) {
        backend.SetPadAxis(PadAxis::LeftX, value);
        Frames(1);
        EXPECT_NEAR(actions().steerTilt(), tilt, 1e-6) << value;
        EXPECT_EQ(actions().steerHeld(), 0) << value;
        EXPECT_EQ(actions().laneStep(), 0) << value << ": the stick never steps a lane";
    }
}

// Rows held repeat after the delay, then at the repeat rate; a frame that comes late (the game
// hitched) gives one row at most, and the repeat goes on at its own rate after it.
TEST_F(PlayerActionsTest, AHeldRowRepeatsAfterTheDelayAndALongFrameIsOneRow) {
    int rows = 0;
    const auto Rows = [&](int frames) {
        rows = 0;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            rows += static_cast<int>(actions().scrollRows());
        }
        return rows;
    };
    backend.HoldKey(KeyCode::Down);
    EXPECT_EQ(Rows(1), 1);
    EXPECT_EQ(Rows(16), 0) << "no repeat before the delay";
    EXPECT_EQ(Rows(13), 2) << "at 0.3 s and 0.42 s";
    backend.SetFrameSeconds(PlayerActions::kRepeatInterval * 2.5);
    EXPECT_EQ(Rows(1), 1) << "three repeats fell in the long frame";
    backend.SetFrameSeconds(1.0 / 60);
    EXPECT_EQ(Rows(3), 0) << "the next repeat is the next one due, not a missed one";
    EXPECT_EQ(Rows(7), 1);
    backend.ReleaseKey(KeyCode::Down);
    EXPECT_EQ(Rows(30), 0);
}

// One push of the stick up or down is one row, however it wobbles about the push threshold.
TEST_F(PlayerActionsTest, TheStickScrollsOneRowPerPushThanksToItsHysteresis) {
    const std::vector<float> values = {0.2f,  0.55f, 0.45f, 0.52f, 0.35f, 0.9f,
                                       0.31f, 0.6f,  0.29f, 0.45f, 0.51f, 0.0f};
    std::vector<int> rows;
    for (float value : values) {
        backend.SetPadAxis(PadAxis::LeftY, -value);
        Frames(1);
        rows.push_back(static_cast<int>(actions().scrollRows()));
    }
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
}

TEST_F(PlayerActionsTest, TapBackAndScrollComeFromTheirKeysButtonsAndTheWheel) {
    struct Case {
        std::string name;
        std::function<void()> act;
        bool tap, back;
        // Positive rows and pages go down. The wheel's sign is the opposite, so a turn of 2 gives
        // -2 rows.
        float rows;
        int pages;
    };
    const std::vector<Case> cases = {
        {"Space", [&] { backend.PressKey(KeyCode::Space); }, true, false, 0, 0},
        {"Return", [&] { backend.PressKey(KeyCode::Return); }, true, false, 0, 0},
        {"pad A", [&] { backend.PressPadButton(PadButton::A); }, true, false, 0, 0},
        {"Escape", [&] { backend.PressBack(); }, false, true, 0, 0},
        {"pad B", [&] { backend.PressPadButton(PadButton::B); }, false, true, 0, 0},
        {"wheel away",
         [&] {
             backend.TurnWheel({0, 2});
         },
         false, false, -2, 0},
        {"wheel near",
         [&] {
             backend.TurnWheel({0, -1});
         },
         false, false, 1, 0},
        {"Down", [&] { backend.PressKey(KeyCode::Down); }, false, false, 1, 0},
        {"Up", [&] { backend.PressKey(KeyCode::Up); }, false, false, -1, 0},
        {"pad down", [&] { backend.PressPadButton(PadButton::DPadDown); }, false, false, 1, 0},
        {"Page Down", [&] { backend.PressKey(KeyCode::PageDown); }, false, false, 0, 1},
        {"Page Up", [&] { backend.PressKey(KeyCode::PageUp); }, false, false, 0, -1},
        {"pad X", [&] { backend.PressPadButton(PadButton::X); }, false, false, 0, 0},
    };
    // No button exists in this test, so Space, Return and pad A come through as a tap. Pad X is
    // the counter-example: it must leave every result at rest.
    for (const Case& c : cases) {
        c.act();
        Frames(1);
        EXPECT_EQ(actions().tap(), c.tap) << c.name;
        EXPECT_EQ(actions().back(), c.back) << c.name;
        EXPECT_EQ(actions().scrollRows(), c.rows) << c.name;
        EXPECT_EQ(actions().scrollPages(), c.pages) << c.name;
        EXPECT_EQ(actions().laneStep(), 0) << c.name;
        // A frame without new input must end tap and back, or one press would act twice.
        Frames(1);
        EXPECT_FALSE(actions().tap() || actions().back()) << c.name << ": once per press";
    }
}

TEST_F(PlayerActionsTest, ATapPressesTheTopmostDefaultButtonInsteadOfReachingTheGame) {
    Canvas();
    int plain = 0, first = 0, second = 0;
    MakeButton("Plain", -300, false, plain);
    MakeButton("First", 0, true, first);
    Button& top = MakeButton("Second", 300, true, second);
    backend.PressKey(KeyCode::Return);
    Frames(1);
    EXPECT_EQ(second, 1) << "the last drawn default button is the topmost";
    EXPECT_EQ(first + plain, 0);
    EXPECT_FALSE(actions().tap());

    // With Second out of play the press goes to First, the next default button below it. Plain is
    // no candidate, as it was not made a default.
    top.SetInteractable(false);
    backend.PressPadButton(PadButton::A);
    Frames(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);

    // A button under another element would not take a tap on it, so it takes no key either.
    Element("Cover", nullptr, {0.5f, 0.5f}, {0, 0}, {300, 300}).AddComponent<Button>();
    Frames(1);
    backend.PressKey(KeyCode::Space);
    Frames(1);
    EXPECT_EQ(first, 1);
    EXPECT_TRUE(actions().tap()) << "with no default button the tap reaches the game";
    EXPECT_EQ(plain, 0);
}

TEST_F(PlayerActionsTest, WithAPopupUpOnlyItsDefaultButtonTakesTheTap) {
    int screen = 0, dialog = 0;
    GameObject& layer = Canvas("Popups");
    GameObject& popupObject =
        Element("Dialog", &layer.transform(), {0.5f, 0.5f}, {0, 400}, {600, 400});
    Popup& popup = popupObject.AddComponent<Popup>("Dialog");
    MakeButton("DialogMain", 0, true, dialog, &popupObject.transform());
    // Made later, so drawn over the popup layer: only the popup rule keeps it from the key.
    GameObject& view = Canvas("Screen");
    MakeButton("ScreenMain", 0, true, screen, &view.transform());
    Frames(1);
    // The dialog's button is a default too, but its popup has not been shown yet, so the key must
    // pass it by.
    backend.PressKey(KeyCode::Space);
    Frames(1);
    EXPECT_EQ(screen, 1) << "without a popup the screen's button takes it";

    engine->Service<PopupManager>().Show("Dialog");
    // The wait is the popup's showing time plus 0.05 s, three frames more, so it is up before the
    // key comes.
    Seconds(Popup::kShowSeconds + 0.05);
    ASSERT_TRUE(popup.isVisible());
    backend.PressKey(KeyCode::Space);
    Frames(1);
    EXPECT_EQ(dialog, 1);
    // Without the popup rule the screen's button, drawn later, would be clicked again and this
    // count would be 2.
    EXPECT_EQ(screen, 1) << "the screen behind the popup keeps its button";
}

}  // namespace
}  // namespace vt::test
