/*
 * Collects SDL's input events as they arrive and hands them to the engine's Input in one batch per
 * frame. Handle sorts each event into stored state: one list of fingers for mouse and touch, the
 * key states, and an entry per controller under SDL's instance id. Held keys, buttons and stick
 * positions carry over from frame to frame, while presses, wheel turns and the earliest press time
 * gather only until Feed reports and clears them. SetSizes must be current before pointer events
 * come in, because positions are turned into pixels on arrival and not rescaled later.
 */
#include "platform/backend/sdl/SdlInput.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "platform/engine/Log.h"

namespace vt {

// Clearing the map makes a second call harmless: the backend calls this before it shuts the
// controller layer down, and the destructor calls it again afterwards.
void SdlInput::ClosePads() {
    for (auto& [instance, pad] : mPads) {
        // An entry made by a button or stick event alone has no controller to close.
        if (pad.controller)
            SDL_GameControllerClose(pad.controller);
    }
    mPads.clear();
}

// Sizes are kept at 1 or more, so FromWindow never divides by zero.
void SdlInput::SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    mWindowWidth = static_cast<float>(std::max(windowWidth, 1));
    mWindowHeight = static_cast<float>(std::max(windowHeight, 1));
    mPixelWidth = static_cast<float>(std::max(pixelWidth, 1));
    mPixelHeight = static_cast<float>(std::max(pixelHeight, 1));
}

// Scales window units to pixels and turns y upwards. With a 540x960 window over 1080x1920 pixels,
// (135, 240) becomes (270, 1440).
Vector2 SdlInput::FromWindow(float x, float y) const {
    return {x * mPixelWidth / mWindowWidth, (mWindowHeight - y) * mPixelHeight / mWindowHeight};
}

// Touches come as fractions from the top left, so the window's size plays no part: (0.25, 0.25) on
// 1080x1920 pixels becomes (270, 1440).
Vector2 SdlInput::FromTouch(float x, float y) const {
    return {x * mPixelWidth, (1 - y) * mPixelHeight};
}

KeyCode SdlInput::Map(const SDL_Keysym& key) {
    // Letters by their place on the keyboard, whatever the layout prints on them.
    if (key.scancode == SDL_SCANCODE_A)
        return KeyCode::A;
    if (key.scancode == SDL_SCANCODE_D)
        return KeyCode::D;
    // The remaining keys go by what the layout makes of them. A key that prints "a" away from A's
    // usual place matches nothing here and gives Count.
    switch (key.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_F11:
            return KeyCode::F11;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        default:
            return KeyCode::Count;
    }
}

// Count is one past the last index of the button arrays, so callers must test for it before
// indexing.
PadButton SdlInput::MapButton(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DPadRight;
        default:
            return PadButton::Count;
    }
}

// The triggers are axes to SDL too; they fall to the default and are ignored.
PadAxis SdlInput::MapAxis(int axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return PadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return PadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return PadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return PadAxis::RightY;
        default:
            return PadAxis::Count;
    }
}

void SdlInput::OpenPad(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warning(std::string("A game controller could not be opened: ") + SDL_GetError());
        return;
    }
    // Later events name the pad by its instance id, not by the device index it was opened with, so
    // the id is the map's key.
    const SDL_JoystickID instance =
        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // Finds the entry an earlier button or stick event may have made, keeping its state, or makes
    // an empty one.
    Pad& pad = mPads[instance];
    if (pad.controller) {
        // Reported twice (at start and as plugged in): SDL counts opens, one close each.
        SDL_GameControllerClose(controller);
        return;
    }
    pad.controller = controller;
    const char* name = SDL_GameControllerName(controller);
    Log::Info(std::string("Game controller connected: ") + (name ? name : "unnamed"));
}

void SdlInput::ClosePad(SDL_JoystickID instance) {
    auto found = mPads.find(instance);
    if (found == mPads.end())
        return;
    if (found->second.controller)
        SDL_GameControllerClose(found->second.controller);
    // The pad's held buttons and sticks go with its entry, so the next Feed no longer counts them.
    mPads.erase(found);
    Log::Info("Game controller disconnected");
}

void SdlInput::PadButtonEvent(SDL_JoystickID instance, int button, bool down) {
    const PadButton mapped = MapButton(button);
    if (mapped == PadButton::Count)
        return;
    const int index = static_cast<int>(mapped);
    Pad& pad = mPads[instance];
    // Only the change from up to down counts as a press. It is noted apart from held, so a tap
    // that ends before Feed is still reported.
    if (down && !pad.held[index])
        mPadPressed[index] = true;
    pad.held[index] = down;
}

void SdlInput::PadAxisEvent(SDL_JoystickID instance, int axis, Sint16 value) {
    const PadAxis mapped = MapAxis(axis);
    if (mapped == PadAxis::Count)
        return;
    // SDL's sticks go from -32768 to 32767 with y positive down; the engine's y is up.
    float share = static_cast<float>(value) / (value < 0 ? 32768.0f : 32767.0f);
    // The two divisors above make both ends exact: a stick pushed fully up reads -32768, becomes
    // -1 and is flipped to 1.
    if (mapped == PadAxis::LeftY || mapped == PadAxis::RightY)
        share = -share;
    mPads[instance].axes[static_cast<int>(mapped)] = share;
}

// The unsigned subtraction stays right when the 32-bit tick wraps: a stamp 16 ms before the wrap,
// read 16 ms after it, gives 32.
void SdlInput::NotePress(Uint32 timestamp) {
    // SDL stamps events with its millisecond tick: how long ago that was, on the steady clock
    // (CLOCK_MONOTONIC) the backend keeps time on.
    const Uint32 ago = SDL_GetTicks() - timestamp;
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const double at = now - static_cast<double>(ago) / 1000.0;
    if (!mPressAt || at < *mPressAt)
        mPressAt = at;
}

// True means the event's type belongs to input, even if the event itself is dropped, such as an
// unmapped key or a mouse event made from a touch.
bool SdlInput::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches also arrive as mouse events on some systems: the touch events count.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return true;
            const Vector2 at =
                FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                NotePress(event.button.timestamp);
                Press(true, 0, at);
            } else {
                Lift(true, 0, at);
            }
            return true;
        }
        case SDL_MOUSEMOTION:
            // Motion with the button up changes nothing, since Move needs a finger that is down.
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                Move(true, 0,
                     FromWindow(static_cast<float>(event.motion.x),
                                static_cast<float>(event.motion.y)));
            }
            return true;
        case SDL_FINGERDOWN:
            NotePress(event.tfinger.timestamp);
            Press(false, event.tfinger.fingerId, FromTouch(event.tfinger.x, event.tfinger.y));
            return true;
        case SDL_FINGERMOTION:
            Move(false, event.tfinger.fingerId, FromTouch(event.tfinger.x, event.tfinger.y));
            return true;
        case SDL_FINGERUP:
            Lift(false, event.tfinger.fingerId, FromTouch(event.tfinger.x, event.tfinger.y));
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const KeyCode key = Map(event.key.keysym);
            if (key == KeyCode::Count)
                return true;
            const int index = static_cast<int>(key);
            const bool down = event.type == SDL_KEYDOWN;
            // Auto-repeat is no new press and must not set the press time again; the key merely
            // stays held.
            if (down && !event.key.repeat) {
                mPressed[index] = true;
                NotePress(event.key.timestamp);
            }
            mHeld[index] = down;
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID)
                return true;
            // The precise turn: a touchpad scrolls in fractions of a notch.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            mWheel += Vector2(event.wheel.preciseX, event.wheel.preciseY) * flip;
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // In an added event, which is a device index; in a removed event it is the instance
            // id, as ClosePad expects.
            OpenPad(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            ClosePad(event.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (event.type == SDL_CONTROLLERBUTTONDOWN)
                NotePress(event.cbutton.timestamp);
            PadButtonEvent(event.cbutton.which, event.cbutton.button,
                           event.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            PadAxisEvent(event.caxis.which, event.caxis.axis, event.caxis.value);
            return true;
        default:
            return false;
    }
}

// The mouse matches by its flag alone, and a touch by flag and id, so a touch with id 0 is not
// taken for the mouse. The pointer holds only until mFingers next changes.
SdlInput::Finger* SdlInput::Find(bool mouse, SDL_FingerID touch) {
    for (Finger& finger : mFingers) {
        if (finger.mouse == mouse && (mouse || finger.touch == touch))
            return &finger;
    }
    return nullptr;
}

// Returns the lowest id not in the list: with 0 and 2 taken, 1. A lifted finger keeps its id until
// Feed removes it.
int SdlInput::FreeId() const {
    for (int id = 0;; ++id) {
        const bool taken = std::any_of(mFingers.begin(), mFingers.end(),
                                       [id](const Finger& finger) { return finger.id == id; });
        if (!taken)
            return id;
    }
}

void SdlInput::Press(bool mouse, SDL_FingerID touch, Vector2 position) {
    if (Finger* finger = Find(mouse, touch)) {
        // Down again before the lift was reported: the touch simply goes on.
        finger->position = position;
        finger->down = true;
        return;
    }
    mFingers.push_back({mouse, touch, FreeId(), position, true, false});
}

void SdlInput::Move(bool mouse, SDL_FingerID touch, Vector2 position) {
    // A finger already lifted keeps the position of its lift.
    if (Finger* finger = Find(mouse, touch); finger && finger->down)
        finger->position = position;
}

// Only marks the finger as up; Feed removes it once the lift is reported. A lift with no known
// finger, as after ReleaseAll, is ignored.
void SdlInput::Lift(bool mouse, SDL_FingerID touch, Vector2 position) {
    if (Finger* finger = Find(mouse, touch)) {
        finger->position = position;
        finger->down = false;
    }
}

void SdlInput::ReleaseAll() {
    // Fingers that were never reported simply vanish; the engine cancels the others.
    mFingers.clear();
    mHeld = {};
    // The pads stay open and known; only their state is reset, and sticks read 0 until their next
    // event.
    for (auto& [instance, pad] : mPads) {
        pad.held = {};
        pad.axes = {};
    }
}

// Call once per frame: it uses up the presses, wheel turns and press time, so a second call would
// report them as absent.
void SdlInput::Feed(Input& input) {
    if (mPressAt)
        input.FeedPressTime(*mPressAt);
    mPressAt.reset();
    for (auto it = mFingers.begin(); it != mFingers.end();) {
        // A tap between two frames passes here at first, as it is not yet reported, and is fed as
        // down; the next Feed finds it up and reported, feeds the lift and erases it.
        if (!it->down && it->reported) {
            input.FeedFinger(it->id, it->position, false);
            it = mFingers.erase(it);
            continue;
        }
        // A finger lifted before it was ever reported shows down this frame, lifted the next.
        input.FeedFinger(it->id, it->position, true);
        it->reported = true;
        ++it;
    }
    for (int i = 0; i < static_cast<int>(KeyCode::Count); ++i) {
        input.FeedKey(static_cast<KeyCode>(i), mHeld[i]);
        // Fed besides the held state, because a key tapped within one frame is already up in
        // mHeld.
        if (mPressed[i])
            input.FeedKeyPress(static_cast<KeyCode>(i));
    }
    mPressed = {};
    for (int i = 0; i < static_cast<int>(PadButton::Count); ++i) {
        // All pads act as one: a button stays held while at least one pad holds it.
        const bool held = std::any_of(mPads.begin(), mPads.end(),
                                      [i](const auto& entry) { return entry.second.held[i]; });
        input.FeedPadButton(static_cast<PadButton>(i), held);
        if (mPadPressed[i])
            input.FeedPadButtonPress(static_cast<PadButton>(i));
    }
    mPadPressed = {};
    for (int i = 0; i < static_cast<int>(PadAxis::Count); ++i) {
        // The stick pushed furthest wins, with its sign: 0.3 and -0.8 give -0.8. On a tie the pad
        // with the lower instance id is kept.
        float furthest = 0;
        for (const auto& [instance, pad] : mPads) {
            if (std::abs(pad.axes[i]) > std::abs(furthest))
                furthest = pad.axes[i];
        }
        input.FeedPadAxis(static_cast<PadAxis>(i), furthest);
    }
    input.FeedWheel(mWheel);
    // Starts the next frame's sum from nothing; otherwise old notches would be fed again.
    mWheel = {0, 0};
}

}  // namespace vt
