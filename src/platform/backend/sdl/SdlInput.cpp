#include "platform/backend/sdl/SdlInput.h"

#include <algorithm>

namespace vt {

void SdlInput::SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    mWindowWidth = static_cast<float>(std::max(windowWidth, 1));
    mWindowHeight = static_cast<float>(std::max(windowHeight, 1));
    mPixelWidth = static_cast<float>(std::max(pixelWidth, 1));
    mPixelHeight = static_cast<float>(std::max(pixelHeight, 1));
}

Vector2 SdlInput::FromWindow(float x, float y) const {
    return {x * mPixelWidth / mWindowWidth, (mWindowHeight - y) * mPixelHeight / mWindowHeight};
}

Vector2 SdlInput::FromTouch(float x, float y) const {
    return {x * mPixelWidth, (1 - y) * mPixelHeight};
}

KeyCode SdlInput::Map(SDL_Keycode key) {
    switch (key) {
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
        default:
            return KeyCode::Count;
    }
}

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
                Press(true, 0, at);
            } else {
                Lift(true, 0, at);
            }
            return true;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                Move(true, 0,
                     FromWindow(static_cast<float>(event.motion.x),
                                static_cast<float>(event.motion.y)));
            }
            return true;
        case SDL_FINGERDOWN:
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
            const KeyCode key = Map(event.key.keysym.sym);
            if (key == KeyCode::Count)
                return true;
            const int index = static_cast<int>(key);
            const bool down = event.type == SDL_KEYDOWN;
            if (down && !event.key.repeat)
                mPressed[index] = true;
            mHeld[index] = down;
            return true;
        }
        default:
            return false;
    }
}

SdlInput::Finger* SdlInput::Find(bool mouse, SDL_FingerID touch) {
    for (Finger& finger : mFingers) {
        if (finger.mouse == mouse && (mouse || finger.touch == touch))
            return &finger;
    }
    return nullptr;
}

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
    if (Finger* finger = Find(mouse, touch); finger && finger->down)
        finger->position = position;
}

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
}

void SdlInput::Feed(Input& input) {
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
}

}  // namespace vt
