#include "platform/backend/web/WebInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vt {
namespace {

using Kind = WebInput::PointerKind;

class WebInputTest : public ::testing::Test {
protected:
    void SetUp() override { web.SetSizes(540, 960, 1080, 1920); }  // a device pixel ratio of 2
    // One frame of the engine's input, fed by the page's input.
    void Frame() {
        input.BeginFrame();
        web.Feed(input);
        input.EndFeed();
    }
    void Pointer(Kind kind, int id, float x, float y) { web.HandlePointer({kind, id, x, y}); }

    WebInput web;
    Input input;
};

TEST_F(WebInputTest, KeysGoByTheirPlaceOnTheKeyboard) {
    struct Case {
        const char* code;
        KeyCode key;
    };
    for (const Case c :
         {Case{"KeyA", KeyCode::A}, Case{"KeyD", KeyCode::D}, Case{"Escape", KeyCode::Escape},
          Case{"BrowserBack", KeyCode::Escape}, Case{"Space", KeyCode::Space},
          Case{"Enter", KeyCode::Return}, Case{"NumpadEnter", KeyCode::Return},
          Case{"ArrowLeft", KeyCode::Left}, Case{"ArrowRight", KeyCode::Right},
          Case{"ArrowUp", KeyCode::Up}, Case{"ArrowDown", KeyCode::Down},
          Case{"PageUp", KeyCode::PageUp}, Case{"PageDown", KeyCode::PageDown},
          Case{"F11", KeyCode::F11}, Case{"KeyQ", KeyCode::Count}, Case{"", KeyCode::Count},
          Case{"keya", KeyCode::Count}}) {
        EXPECT_EQ(WebInput::Map(c.code), c.key) << '"' << c.code << '"';
    }
}

// The page's CSS pixels from the top left become the drawing buffer's pixels from the bottom left.
TEST_F(WebInputTest, APointerLandsOnTheDrawingBuffersPixels) {
    struct Case {
        float x, y;
        Vector2 at;
    };
    for (const Case c : {Case{0, 0, {0, 1920}}, Case{270, 480, {540, 960}},
                         Case{540, 960, {1080, 0}}, Case{135.5f, 240, {271, 1440}}}) {
        Pointer(Kind::Down, WebInput::kMouse, c.x, c.y);
        Frame();
        ASSERT_EQ(input.touchCount(), 1);
        EXPECT_FLOAT_EQ(input.GetTouch(0).position.x, c.at.x) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(input.GetTouch(0).position.y, c.at.y) << c.x << "," << c.y;
        Pointer(Kind::Up, WebInput::kMouse, c.x, c.y);
        Frame();
        Frame();
    }
}

// A tap too quick for a frame still begins in one frame and ends in the next.
TEST_F(WebInputTest, ATapBetweenTwoFramesBeginsAndThenEnds) {
    Pointer(Kind::Down, 7, 100, 100);
    Pointer(Kind::Up, 7, 100, 100);
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
}

// Touches take the lowest free finger ids, whatever the page calls them, so on a phone the first
// finger is 0 as the mouse's drag is; a move of a finger that is not down is no touch.
TEST_F(WebInputTest, FingersTakeTheLowestFreeIds) {
    Pointer(Kind::Move, 17, 10, 10);
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
    Pointer(Kind::Down, 17, 10, 10);
    Pointer(Kind::Down, 42, 20, 20);
    Frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
    Pointer(Kind::Cancel, 17, 10, 10);
    Frame();
    Frame();
    Pointer(Kind::Down, 99, 30, 30);
    Frame();
    std::vector<int> ids;
    for (const Touch& touch : input.touches())
        ids.push_back(touch.fingerId);
    EXPECT_EQ(ids, (std::vector<int>{1, 0}));
}

TEST_F(WebInputTest, AKeyPressedAndLetGoWithinAFrameIsPressedOnce) {
    web.HandleKey("Space", true, false);
    web.HandleKey("Space", false, false);
    Frame();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
    Frame();
    EXPECT_FALSE(input.GetKey(KeyCode::Space));
    web.HandleKey("ArrowLeft", true, false);
    Frame();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Left));
    // The browser's repeat of a held key is no new press.
    web.HandleKey("ArrowLeft", true, true);
    Frame();
    EXPECT_TRUE(input.GetKey(KeyCode::Left));
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Left));
    web.ReleaseAll();
    Frame();
    EXPECT_FALSE(input.GetKey(KeyCode::Left));
}

// Controllers are read once a frame: a button down in a reading it was not down in before goes
// down in that frame; with two controllers a button is down on either and a stick is the one pushed
// furthest.
TEST_F(WebInputTest, ControllersAreReadOnceAFrame) {
    WebInput::Pad first, second;
    first.buttons[0] = true;  // A
    first.axes[0] = 0.9f;     // left x, the furthest
    second.axes[0] = -0.4f;
    second.axes[1] = 0.5f;      // left y: down on the page, so down for the engine too
    second.buttons[15] = true;  // d-pad right
    web.SetPads({first, second});
    Frame();
    EXPECT_TRUE(input.GetPadButtonDown(PadButton::A));
    EXPECT_TRUE(input.GetPadButtonDown(PadButton::DPadRight));
    EXPECT_FLOAT_EQ(input.padAxis(PadAxis::LeftX), 0.9f);
    EXPECT_FLOAT_EQ(input.padAxis(PadAxis::LeftY), -0.5f);
    web.SetPads({first, second});
    Frame();
    EXPECT_TRUE(input.GetPadButton(PadButton::A));
    EXPECT_FALSE(input.GetPadButtonDown(PadButton::A));
    web.SetPads({});
    Frame();
    EXPECT_FALSE(input.GetPadButton(PadButton::A));
    EXPECT_FLOAT_EQ(input.padAxis(PadAxis::LeftX), 0);
    EXPECT_EQ(WebInput::MapButton(6), PadButton::Count);  // a trigger
    EXPECT_EQ(WebInput::MapButton(17), PadButton::Count);
    EXPECT_EQ(WebInput::MapButton(-1), PadButton::Count);
}

TEST_F(WebInputTest, TheWheelTurnsByNotchesWhateverItsUnit) {
    struct Case {
        double deltaY;
        int mode;
        float notches;
    };
    for (const Case c : {Case{100, 0, -1}, Case{-300, 0, 3}, Case{3, 1, -1}, Case{1, 2, -1}}) {
        web.HandleWheel(0, c.deltaY, c.mode);
        Frame();
        EXPECT_FLOAT_EQ(input.wheelDelta().y, c.notches) << c.deltaY << " in mode " << c.mode;
        Frame();
        EXPECT_FLOAT_EQ(input.wheelDelta().y, 0);
    }
}

}  // namespace
}  // namespace vt
