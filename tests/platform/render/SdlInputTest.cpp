#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/sdl/SdlInput.h"

namespace vt {
namespace {

// SDL events fed through the mapper into the engine's input, frame by frame. The window is
// 270 x 480 in SDL's units and 540 x 960 pixels (a high-DPI screen).
class SdlInputTest : public ::testing::Test {
protected:
    SdlInputTest() { mapper.SetSizes(270, 480, 540, 960); }

    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.which = which;
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.which = which;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        return event;
    }
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        return event;
    }
    static SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        event.key.repeat = repeat ? 1 : 0;
        return event;
    }
    // One frame: the events that arrived since the last one, then the feed.
    void Frame(const std::vector<SDL_Event>& events = {}) {
        input.BeginFrame();
        for (const SDL_Event& event : events)
            mapper.Handle(event);
        mapper.Feed(input);
        input.EndFeed();
    }

    SdlInput mapper;
    Input input;
};

TEST_F(SdlInputTest, MouseDragIsTheFirstFingerInScreenPixelsFromTheBottom) {
    Frame({Mouse(SDL_MOUSEBUTTONDOWN, 10, 20)});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, Vector2(20, 920));
    EXPECT_TRUE(input.GetMouseButtonDown(0));

    Frame({Mouse(SDL_MOUSEMOTION, 15, 20), Mouse(SDL_MOUSEMOTION, 30, 10)});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vector2(40, 20));

    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);

    Frame({Mouse(SDL_MOUSEBUTTONUP, 30, 10)});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(input.GetMouseButtonUp(0));

    Frame({Mouse(SDL_MOUSEMOTION, 50, 50)});  // hovering is no touch
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(SdlInputTest, ATapBetweenTwoFramesBeginsAndEndsAFrameLater) {
    Frame({Mouse(SDL_MOUSEBUTTONDOWN, 100, 100), Mouse(SDL_MOUSEBUTTONUP, 100, 100)});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(SdlInputTest, TouchesTakeTheLowestFreeFingerIds) {
    Frame({Finger(SDL_FINGERDOWN, 7001, 0.5f, 0.25f)});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(0).position, Vector2(270, 720));
    Frame({Finger(SDL_FINGERDOWN, 7002, 0.1f, 0.1f)});
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
    Frame({Finger(SDL_FINGERUP, 7001, 0.5f, 0.25f)});
    Frame({Finger(SDL_FINGERDOWN, 7003, 0.9f, 0.9f)});
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(1).fingerId, 0);  // the first finger's id was free again
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
}

TEST_F(SdlInputTest, MouseEventsMadeFromTouchesAreNotASecondFinger) {
    Frame({Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f),
           Mouse(SDL_MOUSEBUTTONDOWN, 135, 240, SDL_TOUCH_MOUSEID)});
    EXPECT_EQ(input.touchCount(), 1);
}

TEST_F(SdlInputTest, EscapeAndTheAndroidBackKeyAreTheBackKey) {
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        Frame({Key(SDL_KEYDOWN, key), Key(SDL_KEYUP, key)});
        EXPECT_TRUE(input.backKeyDown()) << key;
        Frame();
        EXPECT_FALSE(input.backKeyDown()) << key;
    }
}

TEST_F(SdlInputTest, HeldKeysStayDownAndRepeatsAreNoNewPress) {
    Frame({Key(SDL_KEYDOWN, SDLK_SPACE)});
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
    Frame({Key(SDL_KEYDOWN, SDLK_SPACE, true)});
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Space));
    Frame({Key(SDL_KEYUP, SDLK_SPACE)});
    EXPECT_FALSE(input.GetKey(KeyCode::Space));
    Frame({Key(SDL_KEYDOWN, SDLK_a)});  // not a key of the game
    EXPECT_FALSE(input.GetKey(KeyCode::Space));
}

TEST_F(SdlInputTest, LosingFocusLetsGoOfFingersAndKeys) {
    Frame({Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), Key(SDL_KEYDOWN, SDLK_RETURN)});
    mapper.ReleaseAll();
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_FALSE(input.GetKey(KeyCode::Return));
    Frame({Mouse(SDL_MOUSEMOTION, 20, 20), Mouse(SDL_MOUSEBUTTONUP, 20, 20)});
    EXPECT_EQ(input.touchCount(), 0);
}

}  // namespace
}  // namespace vt
