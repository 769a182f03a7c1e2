#include "platform/backend/web/WebInput.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vt {
namespace {

// A page scrolls by pixels or lines where a wheel has notches: one notch is about three lines, or
// a hundred pixels, in the browsers' own scrolling.
constexpr double kPixelsPerNotch = 100;
constexpr double kLinesPerNotch = 3;

constexpr std::pair<std::string_view, KeyCode> kKeys[] = {
    {"Escape", KeyCode::Escape},
    {"BrowserBack", KeyCode::Escape},
    {"Space", KeyCode::Space},
    {"Enter", KeyCode::Return},
    {"NumpadEnter", KeyCode::Return},
    {"F11", KeyCode::F11},
    {"ArrowLeft", KeyCode::Left},
    {"ArrowRight", KeyCode::Right},
    {"ArrowUp", KeyCode::Up},
    {"ArrowDown", KeyCode::Down},
    {"PageUp", KeyCode::PageUp},
    {"PageDown", KeyCode::PageDown},
    {"KeyA", KeyCode::A},
    {"KeyD", KeyCode::D},
};

// The standard mapping's buttons, by index: A B X Y, the shoulders, the triggers, Back, Start,
// the stick presses, the d-pad, the home button.
constexpr PadButton kButtons[WebInput::Pad::kButtons] = {
    PadButton::A,
    PadButton::B,
    PadButton::X,
    PadButton::Y,
    PadButton::LeftShoulder,
    PadButton::RightShoulder,
    PadButton::Count,
    PadButton::Count,
    PadButton::Back,
    PadButton::Start,
    PadButton::Count,
    PadButton::Count,
    PadButton::DPadUp,
    PadButton::DPadDown,
    PadButton::DPadLeft,
    PadButton::DPadRight,
    PadButton::Count,
};

}  // namespace

KeyCode WebInput::Map(std::string_view code) {
    for (const auto& [name, key] : kKeys) {
        if (name == code)
            return key;
    }
    return KeyCode::Count;
}

PadButton WebInput::MapButton(int button) {
    return button >= 0 && button < Pad::kButtons ? kButtons[button] : PadButton::Count;
}

void WebInput::SetSizes(float cssWidth, float cssHeight, int pixelWidth, int pixelHeight) {
    mCssWidth = std::max(cssWidth, 1.0f);
    mCssHeight = std::max(cssHeight, 1.0f);
    mPixelWidth = static_cast<float>(std::max(pixelWidth, 1));
    mPixelHeight = static_cast<float>(std::max(pixelHeight, 1));
}

Vector2 WebInput::ToScreen(float x, float y) const {
    return {x * mPixelWidth / mCssWidth, (mCssHeight - y) * mPixelHeight / mCssHeight};
}

WebInput::Finger* WebInput::Find(int pointer) {
    for (Finger& finger : mFingers) {
        if (finger.pointer == pointer)
            return &finger;
    }
    return nullptr;
}

int WebInput::FreeId() const {
    for (int id = 0;; ++id) {
        if (std::none_of(mFingers.begin(), mFingers.end(),
                         [id](const Finger& finger) { return finger.id == id; }))
            return id;
    }
}

void WebInput::HandlePointer(const Pointer& pointer) {
    const Vector2 at = ToScreen(pointer.x, pointer.y);
    Finger* finger = Find(pointer.id);
    switch (pointer.kind) {
        case PointerKind::Down:
            if (finger) {
                // Down again before the lift was reported: the touch simply goes on.
                finger->position = at;
                finger->down = true;
            } else {
                mFingers.push_back({pointer.id, FreeId(), at, true, false});
            }
            break;
        case PointerKind::Move:
            if (finger && finger->down)
                finger->position = at;
            break;
        case PointerKind::Up:
        case PointerKind::Cancel:
            if (finger) {
                finger->position = at;
                finger->down = false;
            }
            break;
    }
}

void WebInput::HandleKey(std::string_view code, bool down, bool repeat) {
    const KeyCode key = Map(code);
    if (key == KeyCode::Count)
        return;
    const int index = static_cast<int>(key);
    if (down && !repeat)
        mPressed[index] = true;
    mHeld[index] = down;
}

void WebInput::HandleWheel(double deltaX, double deltaY, int deltaMode) {
    double perNotch = kPixelsPerNotch;
    if (deltaMode == 1)
        perNotch = kLinesPerNotch;
    else if (deltaMode == 2)
        perNotch = 1;
    // The page's y grows downwards, towards the player; the engine's notches point away.
    mWheel +=
        Vector2(static_cast<float>(deltaX / perNotch), static_cast<float>(-deltaY / perNotch));
}

void WebInput::SetPads(const std::vector<Pad>& pads) {
    std::array<bool, static_cast<int>(PadButton::Count)> held{};
    std::array<float, static_cast<int>(PadAxis::Count)> axes{};
    for (const Pad& pad : pads) {
        for (int button = 0; button < Pad::kButtons; ++button) {
            const PadButton mapped = MapButton(button);
            if (mapped != PadButton::Count && pad.buttons[button])
                held[static_cast<int>(mapped)] = true;
        }
        for (int axis = 0; axis < static_cast<int>(PadAxis::Count); ++axis) {
            // The page's sticks have y positive down; the engine's y is up.
            const bool vertical = axis % 2 == 1;
            const float value = vertical ? -pad.axes[axis] : pad.axes[axis];
            if (std::abs(value) > std::abs(axes[axis]))
                axes[axis] = value;
        }
    }
    mPadHeld = held;
    mAxes = axes;
}

void WebInput::ReleaseAll() {
    // Fingers that were never reported simply vanish; the engine cancels the others.
    mFingers.clear();
    mHeld = {};
    mPadHeld = {};
    mAxes = {};
}

void WebInput::Feed(Input& input) {
    for (auto it = mFingers.begin(); it != mFingers.end();) {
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
        if (mPressed[i])
            input.FeedKeyPress(static_cast<KeyCode>(i));
    }
    mPressed = {};
    for (int i = 0; i < static_cast<int>(PadButton::Count); ++i)
        input.FeedPadButton(static_cast<PadButton>(i), mPadHeld[i]);
    for (int i = 0; i < static_cast<int>(PadAxis::Count); ++i)
        input.FeedPadAxis(static_cast<PadAxis>(i), mAxes[i]);
    input.FeedWheel(mWheel);
    mWheel = {0, 0};
}

}  // namespace vt
