#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Math.h"

namespace vt {

// Turns SDL's input events into the engine's touches and keys. The left mouse button dragging
// is the first finger (id 0); real touches take the lowest free finger ids, so on a phone the
// first finger is 0 as well. Escape and the Android back key are the back key. A tap that goes
// down and up between two frames still shows as a touch that began, and ends one frame later.
// Positions become screen pixels with the origin at the bottom left.
//
// Game controllers come through SDL's game controller layer, which gives every pad the same
// button names: one is opened when SDL reports it added (SDL reports the pads already plugged in
// at start as added too) and closed when it is removed, and its buttons and sticks are let go
// then. The wheel's notches add up between two frames.
class SdlInput {
public:
    SdlInput() = default;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;
    ~SdlInput() { ClosePads(); }

    // Window size in SDL's units and the drawable size in pixels (they differ on high-DPI
    // screens); touch positions arrive as fractions of the window.
    void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    // True when the event was input (consumed here).
    bool Handle(const SDL_Event& event);
    // The window lost focus: fingers and keys are let go, so nothing stays held.
    void ReleaseAll();
    // Reports this frame's fingers and keys; called once per frame between the engine's
    // Input::BeginFrame and Input::EndFeed.
    void Feed(Input& input);

    // The key of the engine an SDL key stands for, or KeyCode::Count for none. The letter keys
    // go by their place (scancode): A and D sit left and right of the home row's middle on
    // every layout.
    static KeyCode Map(const SDL_Keysym& key);
    // The engine's button for an SDL game controller button, or PadButton::Count for none.
    static PadButton MapButton(int button);
    // The engine's axis for an SDL game controller axis, or PadAxis::Count for none.
    static PadAxis MapAxis(int axis);

    // Controllers known now (opened, or heard from).
    int padCount() const { return static_cast<int>(mPads.size()); }
    // Closes every controller, before SDL's controller layer is shut down.
    void ClosePads();

private:
    struct Finger {
        bool mouse;
        SDL_FingerID touch;
        int id;
        Vector2 position;
        bool down;
        bool reported;  // reported down at least once
    };

    Vector2 FromWindow(float x, float y) const;
    Vector2 FromTouch(float x, float y) const;
    Finger* Find(bool mouse, SDL_FingerID touch);
    // A press event came: the earliest of the frame is when its presses began.
    void NotePress(Uint32 timestamp);
    void Press(bool mouse, SDL_FingerID touch, Vector2 position);
    void Move(bool mouse, SDL_FingerID touch, Vector2 position);
    void Lift(bool mouse, SDL_FingerID touch, Vector2 position);
    int FreeId() const;

    struct Pad {
        SDL_GameController* controller = nullptr;  // none for a pad this mapper did not open
        std::array<bool, static_cast<int>(PadButton::Count)> held{};
        std::array<float, static_cast<int>(PadAxis::Count)> axes{};
    };

    void OpenPad(int deviceIndex);
    void ClosePad(SDL_JoystickID instance);
    void PadButtonEvent(SDL_JoystickID instance, int button, bool down);
    void PadAxisEvent(SDL_JoystickID instance, int axis, Sint16 value);

    std::vector<Finger> mFingers;
    std::map<SDL_JoystickID, Pad> mPads;  // by SDL's instance id
    std::array<bool, static_cast<int>(PadButton::Count)> mPadPressed{};
    Vector2 mWheel{0, 0};
    std::array<bool, static_cast<int>(KeyCode::Count)> mHeld{};
    std::array<bool, static_cast<int>(KeyCode::Count)> mPressed{};
    std::optional<double> mPressAt;
    float mWindowWidth = 540, mWindowHeight = 960;
    float mPixelWidth = 540, mPixelHeight = 960;
};

}  // namespace vt
