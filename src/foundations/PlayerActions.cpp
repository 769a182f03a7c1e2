#include "foundations/PlayerActions.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/ui/UiSystem.h"

namespace vt {

bool PlayerActions::Repeater::Step(bool down, float dt) {
    if (!down) {
        held = false;
        return false;
    }
    if (!held) {
        held = true;
        heldFor = 0;
        nextAt = kRepeatDelay;
        return true;
    }
    heldFor += dt;
    if (heldFor < nextAt)
        return false;
    // One step per frame at most: a long frame does not make the rider jump lanes.
    while (nextAt <= heldFor)
        nextAt += kRepeatInterval;
    return true;
}

bool PlayerActions::StickHalf::Update(float value) {
    pushed = pushed ? value > kStickRelease : value > kStickPush;
    return pushed;
}

int PlayerActions::laneStep() const {
    Refresh();
    return mLaneStep;
}

bool PlayerActions::tap() const {
    Refresh();
    return mTap;
}

bool PlayerActions::back() const {
    Refresh();
    return mBack;
}

float PlayerActions::scrollRows() const {
    Refresh();
    return mScrollRows;
}

int PlayerActions::scrollPages() const {
    Refresh();
    return mScrollPages;
}

void PlayerActions::OnPhase(FramePhase phase) {
    if (phase == FramePhase::Input)
        Refresh();
}

void PlayerActions::Refresh() const {
    // The actions are the frame's, worked out on first reading: logically constant.
    auto& self = const_cast<PlayerActions&>(*this);
    if (self.mFrame == mEngine.time().frameCount())
        return;
    self.mFrame = mEngine.time().frameCount();
    self.Compute();
}

void PlayerActions::Compute() {
    const Input& in = mEngine.input();
    const float dt = mEngine.time().unscaledDeltaTime();
    // Every half of the stick follows its value each frame, whatever else is held.
    const bool stickLeft = mStickLeft.Update(-in.padAxis(PadAxis::LeftX));
    const bool stickRight = mStickRight.Update(in.padAxis(PadAxis::LeftX));
    const bool stickUp = mStickUp.Update(in.padAxis(PadAxis::LeftY));
    const bool stickDown = mStickDown.Update(-in.padAxis(PadAxis::LeftY));
    const bool left = in.GetKey(KeyCode::Left) || in.GetKey(KeyCode::A) ||
                      in.GetPadButton(PadButton::DPadLeft) || stickLeft;
    const bool right = in.GetKey(KeyCode::Right) || in.GetKey(KeyCode::D) ||
                       in.GetPadButton(PadButton::DPadRight) || stickRight;
    const bool up = in.GetKey(KeyCode::Up) || in.GetPadButton(PadButton::DPadUp) || stickUp;
    const bool down = in.GetKey(KeyCode::Down) || in.GetPadButton(PadButton::DPadDown) || stickDown;
    // Both ways at once cancel out, but each keeps its own repeat clock.
    mLaneStep = (mRight.Step(right, dt) ? 1 : 0) - (mLeft.Step(left, dt) ? 1 : 0);
    mScrollRows = static_cast<float>((mDown.Step(down, dt) ? 1 : 0) - (mUp.Step(up, dt) ? 1 : 0));
    // A notch away from the player scrolls up, towards the top of the list.
    mScrollRows -= in.wheelDelta().y;
    mScrollPages =
        (in.GetKeyDown(KeyCode::PageDown) ? 1 : 0) - (in.GetKeyDown(KeyCode::PageUp) ? 1 : 0);
    mBack = in.backKeyDown() || in.GetPadButtonDown(PadButton::B);
    const bool tap = in.GetKeyDown(KeyCode::Space) || in.GetKeyDown(KeyCode::Return) ||
                     in.GetPadButtonDown(PadButton::A);
    UiSystem* ui = mEngine.FindService<UiSystem>();
    mTap = tap && !(ui && ui->ClickDefault());
}

}  // namespace vt
