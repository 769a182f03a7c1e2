/*
 * Builds SDL events by hand, passes them to an SdlInput mapper and checks what an Input reports
 * after each simulated frame. The fixture's static helpers each fill one kind of event, and Frame
 * plays a batch of them through the mapper and into the input. Both objects live for a whole test,
 * so held fingers, keys and pads carry over from one Frame call to the next, and the order of the
 * calls is part of what is tested. The last test instead attaches a virtual SDL joystick and reads
 * SDL's real event queue.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/backend/sdl/SdlInput.h"

namespace vt {
namespace {

// SDL events fed through the mapper into the engine's input, frame by frame. The window is
// 270 x 480 in SDL's units and 540 x 960 pixels (a high-DPI screen).
class SdlInputTest : public ::testing::Test {
protected:
    // The pixel size is twice the window size, so mouse positions double on the way in, while y is
    // also turned over to count from the bottom.
    SdlInputTest() { mapper.SetSizes(270, 480, 540, 960); }

    // The type decides which member of SDL's event union is filled: motion events use motion,
    // while presses and releases use button with the left button. A which of SDL_TOUCH_MOUSEID
    // marks a mouse event that SDL made from a touch.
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
    // Finger positions are shares of the window from 0 to 1 with y from the top, unlike the
    // mouse's window units. (0.5, 0.25) becomes x = 0.5 * 540 = 270 and y = 960 - 0.25 * 960 =
    // 720.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        return event;
    }
    // The keycode says what is printed on the key and the scancode where it sits. Left at its
    // default, the scancode names no place, so the mapper has just the keycode to go by.
    static SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false,
                         SDL_Scancode place = SDL_SCANCODE_UNKNOWN) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = place;
        event.key.repeat = repeat ? 1 : 0;
        return event;
    }
    static SDL_Event PadButtonEvent(SDL_JoystickID pad, int button, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        event.cbutton.which = pad;
        event.cbutton.button = static_cast<Uint8>(button);
        return event;
    }
    static SDL_Event PadAxisEvent(SDL_JoystickID pad, int axis, Sint16 value) {
        SDL_Event event{};
        event.type = SDL_CONTROLLERAXISMOTION;
        event.caxis.which = pad;
        event.caxis.axis = static_cast<Uint8>(axis);
        event.caxis.value = value;
        return event;
    }
    // The whole-number fields cut off fractions, so a step of 0.25 is 0 there and survives in
    // preciseX and preciseY alone.
    static SDL_Event Wheel(float x, float y, bool flipped = false) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.x = static_cast<Sint32>(x);
        event.wheel.y = static_cast<Sint32>(y);
        event.wheel.preciseX = x;
        event.wheel.preciseY = y;
        event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        return event;
    }
    static SDL_Event PadRemoved(SDL_JoystickID pad) {
        SDL_Event event{};
        event.type = SDL_CONTROLLERDEVICEREMOVED;
        event.cdevice.which = pad;
        return event;
    }
    // One frame: the events that arrived since the last one, then the feed.
    void Frame(const std::vector<SDL_Event>& events = {}) {
        // The order matters: the mapper must have handled the frame's events before Feed hands
        // their outcome to the input, and the feed has to lie between BeginFrame and EndFeed.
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
    // (10, 20) doubles to (20, 40), and 40 pixels from the top of 960 is 920 from the bottom.
    EXPECT_EQ(input.GetTouch(0).position, Vector2(20, 920));
    EXPECT_TRUE(input.GetMouseButtonDown(0));

    // Two motions in one frame add up to one move. The touch goes from (20, 920) to (60, 940), so
    // the delta is (40, 20), measured from the last frame's position and not from the first
    // motion.
    Frame({Mouse(SDL_MOUSEMOTION, 15, 20), Mouse(SDL_MOUSEMOTION, 30, 10)});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vector2(40, 20));

    // No event arrives, yet the held button must still be reported as a touch, now without
    // movement.
    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);

    Frame({Mouse(SDL_MOUSEBUTTONUP, 30, 10)});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(input.GetMouseButtonUp(0));

    Frame({Mouse(SDL_MOUSEMOTION, 50, 50)});  // hovering is no touch
    EXPECT_EQ(input.touchCount(), 0);
}

// A touch shows one phase per frame, so a press and release that arrive together have to be spread
// over two frames. If the release were applied at once, the game would miss the tap.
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
    // The release gets a frame of its own, so that id 0 is free again before the third finger
    // lands.
    Frame({Finger(SDL_FINGERUP, 7001, 0.5f, 0.25f)});
    Frame({Finger(SDL_FINGERDOWN, 7003, 0.9f, 0.9f)});
    ASSERT_EQ(input.touchCount(), 2);
    // The index is not the finger id: the second finger, still down, stays at index 0 with id 1,
    // and the newcomer follows it with id 0.
    EXPECT_EQ(input.GetTouch(1).fingerId, 0);  // the first finger's id was free again
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
}

// The mouse press lies at the finger's own point, as (135, 240) is the middle of the 270 x 480
// window. Counting it too would turn one tap into a two-finger gesture.
TEST_F(SdlInputTest, MouseEventsMadeFromTouchesAreNotASecondFinger) {
    Frame({Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f),
           Mouse(SDL_MOUSEBUTTONDOWN, 135, 240, SDL_TOUCH_MOUSEID)});
    EXPECT_EQ(input.touchCount(), 1);
}

TEST_F(SdlInputTest, EscapeAndTheAndroidBackKeyAreTheBackKey) {
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        // The key goes down and up within one frame and must still count as pressed for that
        // frame. No scancode is given, so both keys are recognised by their keycodes.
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
    Frame({Key(SDL_KEYDOWN, SDLK_q)});  // not a key of the game
    EXPECT_FALSE(input.GetKey(KeyCode::Space));
}

TEST_F(SdlInputTest, LosingFocusLetsGoOfFingersAndKeys) {
    Frame({Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), Key(SDL_KEYDOWN, SDLK_RETURN)});
    // Called between frames, so its effect shows in the next feed: the finger is reported once
    // more as Canceled rather than Ended, which lets the game tell an interruption from a tap.
    mapper.ReleaseAll();
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_FALSE(input.GetKey(KeyCode::Return));
    // The button's real release may still arrive after the focus is lost. With the press already
    // forgotten, neither the motion nor the release may bring a touch back.
    Frame({Mouse(SDL_MOUSEMOTION, 20, 20), Mouse(SDL_MOUSEBUTTONUP, 20, 20)});
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(SdlInputTest, TheSteeringAndListKeysAreKeysOfTheEngine) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode place;
        KeyCode key;
    };
    // Where sym and place disagree, the place decides for the letters: the key printed Q in A's
    // position steers, so that A and D stay side by side on other layouts. Keypad Enter shares
    // KeyCode::Return.
    const std::vector<Case> keys = {
        {SDLK_LEFT, SDL_SCANCODE_LEFT, KeyCode::Left},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, KeyCode::Right},
        {SDLK_UP, SDL_SCANCODE_UP, KeyCode::Up},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, KeyCode::Down},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KeyCode::PageUp},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KeyCode::PageDown},
        {SDLK_a, SDL_SCANCODE_A, KeyCode::A},
        {SDLK_d, SDL_SCANCODE_D, KeyCode::D},
        {SDLK_q, SDL_SCANCODE_A, KeyCode::A},  // an AZERTY keyboard's key in A's place
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KeyCode::Return},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, KeyCode::Space},
    };
    for (const Case& c : keys) {
        Frame({Key(SDL_KEYDOWN, c.sym, false, c.place)});
        EXPECT_TRUE(input.GetKeyDown(c.key)) << c.sym;
        Frame({Key(SDL_KEYDOWN, c.sym, true, c.place)});
        EXPECT_TRUE(input.GetKey(c.key)) << c.sym;
        EXPECT_FALSE(input.GetKeyDown(c.key)) << c.sym << ": a repeat is no new press";
        // The release clears the key before the next case, which matters because two of the cases
        // share KeyCode::A.
        Frame({Key(SDL_KEYUP, c.sym, false, c.place)});
        EXPECT_FALSE(input.GetKey(c.key)) << c.sym;
    }
    // The key printed A in another place is not the steering key.
    Frame({Key(SDL_KEYDOWN, SDLK_a, false, SDL_SCANCODE_Q)});
    EXPECT_FALSE(input.GetKey(KeyCode::A));
    Frame({Key(SDL_KEYUP, SDLK_a, false, SDL_SCANCODE_Q)});
}

TEST_F(SdlInputTest, ControllerButtonsAreHeldOnAnyPadAndAQuickPressCounts) {
    Frame({PadButtonEvent(3, SDL_CONTROLLER_BUTTON_A, true)});
    EXPECT_TRUE(input.GetPadButtonDown(PadButton::A));
    // The second pad's press comes before the first pad's release, so the button is held without a
    // gap across the two pads and no new press may be reported.
    Frame({PadButtonEvent(4, SDL_CONTROLLER_BUTTON_A, true),
           PadButtonEvent(3, SDL_CONTROLLER_BUTTON_A, false)});
    EXPECT_TRUE(input.GetPadButton(PadButton::A)) << "still down on the second pad";
    EXPECT_FALSE(input.GetPadButtonDown(PadButton::A));
    Frame({PadButtonEvent(4, SDL_CONTROLLER_BUTTON_A, false)});
    EXPECT_FALSE(input.GetPadButton(PadButton::A));
    // Down and up between two frames: pressed in the next one.
    Frame({PadButtonEvent(3, SDL_CONTROLLER_BUTTON_B, true),
           PadButtonEvent(3, SDL_CONTROLLER_BUTTON_B, false)});
    EXPECT_TRUE(input.GetPadButtonDown(PadButton::B));
    Frame();
    EXPECT_FALSE(input.GetPadButton(PadButton::B));
    const std::vector<std::pair<int, PadButton>> buttons = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DPadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DPadRight},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DPadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DPadDown},
        {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    };
    for (const auto& [sdl, button] : buttons) {
        Frame({PadButtonEvent(3, sdl, true)});
        EXPECT_TRUE(input.GetPadButtonDown(button)) << sdl;
        Frame({PadButtonEvent(3, sdl, false)});
    }
}

TEST_F(SdlInputTest, SticksAreSharesWithYUpAndThePadPushedFurthestCounts) {
    // The two ends of SDL's axis range differ in size, yet both must give a full 1. SDL counts y
    // downwards, so -32768 turns into +1 for up.
    Frame({PadAxisEvent(3, SDL_CONTROLLER_AXIS_LEFTX, 32767),
           PadAxisEvent(3, SDL_CONTROLLER_AXIS_LEFTY, -32768)});
    EXPECT_FLOAT_EQ(input.padAxis(PadAxis::LeftX), 1);
    EXPECT_FLOAT_EQ(input.padAxis(PadAxis::LeftY), 1) << "pushed away from the player is up";
    // -16384 is a share of -0.5, smaller in size than the first pad's 1, so the first pad still
    // decides.
    Frame({PadAxisEvent(4, SDL_CONTROLLER_AXIS_LEFTX, -16384)});
    EXPECT_FLOAT_EQ(input.padAxis(PadAxis::LeftX), 1) << "the first pad is pushed further";
    // Now the first pad is at about 0.25 and the second still at -0.5. The larger distance from
    // the centre wins and keeps its sign.
    Frame({PadAxisEvent(3, SDL_CONTROLLER_AXIS_LEFTX, 8192)});
    EXPECT_FLOAT_EQ(input.padAxis(PadAxis::LeftX), -0.5f);
    // A pad that goes away lets go of its buttons and sticks.
    Frame({PadButtonEvent(4, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true)});
    ASSERT_TRUE(input.GetPadButton(PadButton::DPadLeft));
    // No button release or axis event comes for the removed pad, so its state has to be dropped as
    // a whole. LeftX then falls back to the first pad's 8192, about 0.25.
    Frame({PadRemoved(4)});
    EXPECT_FALSE(input.GetPadButton(PadButton::DPadLeft));
    EXPECT_NEAR(input.padAxis(PadAxis::LeftX), 0.25f, 1e-4);
    // The first pad remains, and it counts although no device-added event was sent for it here.
    EXPECT_EQ(mapper.padCount(), 1);
}

TEST_F(SdlInputTest, WheelNotchesAddUpWithinAFrameAndAFlippedWheelTurnsBack) {
    Frame({Wheel(0, 1), Wheel(0, 2), Wheel(1, 0)});
    EXPECT_EQ(input.wheelDelta(), Vector2(1, 3));
    Frame();
    EXPECT_EQ(input.wheelDelta(), Vector2(0, 0));
    Frame({Wheel(0, 1, true)});
    EXPECT_EQ(input.wheelDelta(), Vector2(0, -1));
    Frame({Wheel(0, 0.25f), Wheel(0, 0.25f)});  // a touchpad's glide
    EXPECT_EQ(input.wheelDelta(), Vector2(0, 0.5f));
}

// A controller plugged in is opened through SDL's game controller layer, its buttons reach the
// engine, and it is closed when unplugged. SDL's virtual joystick stands in for the device.
TEST(SdlControllerTest, APluggedControllerIsOpenedReadAndClosedWhenRemoved) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        GTEST_SKIP() << "no game controller layer: " << SDL_GetError();
    SdlInput mapper;
    Input input;
    auto frame = [&] {
        input.BeginFrame();
        SDL_Event event;
        while (SDL_PollEvent(&event))
            mapper.Handle(event);
        mapper.Feed(input);
        input.EndFeed();
    };
    // Drains what starting the subsystem put in the queue, so that the later frames see the
    // virtual pad's events.
    frame();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    // Taken while the device is attached: the device index is a place in SDL's current list,
    // whereas the instance id stays with this joystick and can still be looked up after it is
    // gone.
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(device);
    frame();
    EXPECT_EQ(mapper.padCount(), 1);
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(instance);
    // SDL finds a joystick by instance id just while it is open. The test does not open it, so a
    // result here proves that the mapper did.
    ASSERT_NE(joystick, nullptr) << "the mapper opened the controller";
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // The virtual values are merely stored until an update, which turns them into the events that
    // the next frame polls.
    SDL_JoystickUpdate();
    frame();
    EXPECT_TRUE(input.GetPadButtonDown(PadButton::A));
    EXPECT_FLOAT_EQ(input.padAxis(PadAxis::LeftX), 1);
    SDL_JoystickDetachVirtual(device);
    frame();
    EXPECT_EQ(mapper.padCount(), 0);
    EXPECT_FALSE(input.GetPadButton(PadButton::A));
    EXPECT_FLOAT_EQ(input.padAxis(PadAxis::LeftX), 0);
    // Checked before the subsystem is shut down, because that would close the joystick by itself
    // and hide a mapper that had kept it open.
    EXPECT_EQ(SDL_JoystickFromInstanceID(instance), nullptr) << "closed";
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace vt
