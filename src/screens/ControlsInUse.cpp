/*
 * Remembers the kind of control used last. In the input phase touch is tested first, then keys,
 * then the controller, and the first match wins; a frame without input keeps the earlier kind.
 */
#include "screens/ControlsInUse.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"

namespace vt {
namespace {

bool AnyKeyDown(const Input& in) {
    for (int key = 0; key < static_cast<int>(KeyCode::Count); ++key) {
        // The back key and the fullscreen key say nothing of how the player steers.
        const auto code = static_cast<KeyCode>(key);
        if (code != KeyCode::Escape && code != KeyCode::F11 && in.GetKeyDown(code))
            return true;
    }
    return false;
}

// Buttons count only in the frame they go down, while a stick counts for as long as it is held
// past the threshold, in either direction.
bool AnyPadUse(const Input& in) {
    for (int button = 0; button < static_cast<int>(PadButton::Count); ++button) {
        if (in.GetPadButtonDown(static_cast<PadButton>(button)))
            return true;
    }
    for (int axis = 0; axis < static_cast<int>(PadAxis::Count); ++axis) {
        if (std::abs(in.padAxis(static_cast<PadAxis>(axis))) > ControlsInUse::kStickPush)
            return true;
    }
    return false;
}

}  // namespace

void ControlsInUse::OnPhase(FramePhase phase) {
    if (phase != FramePhase::Input)
        return;
    const Input& in = mEngine.input();
    if (in.GetMouseButtonDown(0) || in.touchCount() > 0)
        mKind = Kind::Touch;
    else if (AnyKeyDown(in))
        mKind = Kind::Keys;
    else if (AnyPadUse(in))
        mKind = Kind::Pad;
}

}  // namespace vt
