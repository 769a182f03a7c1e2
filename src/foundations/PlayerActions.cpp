#include "foundations/PlayerActions.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/ui/UiSystem.h"

namespace vt {
namespace {

// A stick's value as a share of full tilt beyond the dead zone, so that steering starts from
// nothing at its edge.
float Tilt(float value) {
    const float beyond = std::abs(value) - PlayerActions::kStickDeadZone;
    if (beyond <= 0)
        return 0;
    return std::copysign(std::min(1.0f, beyond / (1 - PlayerActions::kStickDeadZone)), value);
}

}  // namespace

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

bool PlayerActions::Press::Tapped(bool down, float dt) {
    // The frame a key goes down steers as every frame after it: it counts in the time held.
    if (down) {
        heldFor = held ? heldFor + dt : dt;
        held = true;
        return false;
    }
    const bool tapped = held && heldFor < kTapSeconds;
    held = false;
    return tapped;
}

bool PlayerActions::StickHalf::Update(float value) {
    pushed = pushed ? value > kStickRelease : value > kStickPush;
    return pushed;
}

int PlayerActions::steerHeld() const {
    Refresh();
    return mSteerHeld;
}

int PlayerActions::laneStep() const {
    Refresh();
    return mLaneStep;
}

float PlayerActions::steerTilt() const {
    Refresh();
    return mSteerTilt;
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
    const bool stickUp = mStickUp.Update(in.padAxis(PadAxis::LeftY));
    const bool stickDown = mStickDown.Update(-in.padAxis(PadAxis::LeftY));
    const bool left =
        in.GetKey(KeyCode::Left) || in.GetKey(KeyCode::A) || in.GetPadButton(PadButton::DPadLeft);
    const bool right =
        in.GetKey(KeyCode::Right) || in.GetKey(KeyCode::D) || in.GetPadButton(PadButton::DPadRight);
    const bool up = in.GetKey(KeyCode::Up) || in.GetPadButton(PadButton::DPadUp) || stickUp;
    const bool down = in.GetKey(KeyCode::Down) || in.GetPadButton(PadButton::DPadDown) || stickDown;
    // Both ways at once cancel out, but each keeps its own press and repeat clock.
    mSteerHeld = (right ? 1 : 0) - (left ? 1 : 0);
    mLaneStep = (mRight.Tapped(right, dt) ? 1 : 0) - (mLeft.Tapped(left, dt) ? 1 : 0);
    mSteerTilt = Tilt(in.padAxis(PadAxis::LeftX));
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
