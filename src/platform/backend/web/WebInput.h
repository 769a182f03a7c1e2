#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Math.h"

namespace vt {

// Turns a page's input into the engine's touches, keys and controllers. The page's events come
// in CSS pixels from the canvas's top left; the engine's positions are drawing-buffer pixels from
// the bottom left, which differ by the device pixel ratio. The mouse's left button dragging is
// the first finger (id 0); touches take the lowest free ids, so on a phone the first finger is 0
// as well. A tap that goes down and up between two frames still shows as a touch that began, and
// ends one frame later. Keys go by their place on the keyboard (KeyboardEvent.code), so A and D
// are the same keys on every layout; Escape and the browser's back key are the back key.
//
// Controllers come from the Gamepad API's standard mapping, read once per frame (a page gets no
// events for their buttons): a button is down in the frames whose reading has it down.
// Nothing here needs a browser, so it is tested on the desktop.
class WebInput {
public:
    enum class PointerKind { Down, Move, Up, Cancel };
    // One pointer event of the page: id is the touch's identifier, or kMouse for the mouse.
    struct Pointer {
        PointerKind kind = PointerKind::Down;
        int id = kMouse;
        float x = 0, y = 0;  // CSS pixels from the canvas's top left
    };
    static constexpr int kMouse = -1;

    // One controller as the Gamepad API's standard mapping reads it.
    struct Pad {
        static constexpr int kButtons = 17;
        std::array<bool, kButtons> buttons{};
        std::array<float, 4> axes{};  // left x, left y, right x, right y; y positive down
    };

    // The canvas's size in CSS pixels and its drawing buffer's size in pixels.
    void SetSizes(float cssWidth, float cssHeight, int pixelWidth, int pixelHeight);
    void HandlePointer(const Pointer& pointer);
    // code is KeyboardEvent.code; repeat is the browser's auto-repeat of a held key.
    void HandleKey(std::string_view code, bool down, bool repeat);
    // deltaMode as the WheelEvent gives it: 0 pixels, 1 lines, 2 pages.
    void HandleWheel(double deltaX, double deltaY, int deltaMode);
    // The controllers connected now, read this frame.
    void SetPads(const std::vector<Pad>& pads);
    // The page was hidden or lost focus: fingers, keys and controllers are let go.
    void ReleaseAll();
    // Reports this frame's fingers, keys and controllers; called once per frame between the
    // engine's Input::BeginFrame and Input::EndFeed.
    void Feed(Input& input);

    // The engine's key for a KeyboardEvent.code, or KeyCode::Count for none.
    static KeyCode Map(std::string_view code);
    // The engine's button for a button of the standard mapping, or PadButton::Count for none.
    static PadButton MapButton(int button);

private:
    struct Finger {
        int pointer;  // the page's id
        int id;       // the engine's finger id
        Vector2 position;
        bool down;
        bool reported;
    };

    Vector2 ToScreen(float x, float y) const;
    Finger* Find(int pointer);
    int FreeId() const;

    float mCssWidth = 1, mCssHeight = 1;
    float mPixelWidth = 1, mPixelHeight = 1;
    std::vector<Finger> mFingers;
    std::array<bool, static_cast<int>(KeyCode::Count)> mHeld{};
    std::array<bool, static_cast<int>(KeyCode::Count)> mPressed{};
    std::array<bool, static_cast<int>(PadButton::Count)> mPadHeld{};
    std::array<float, static_cast<int>(PadAxis::Count)> mAxes{};
    Vector2 mWheel{0, 0};
};

}  // namespace vt
