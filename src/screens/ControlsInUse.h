#pragma once

#include "platform/engine/EngineSystem.h"

namespace vt {

class Engine;

// Which controls the player is using: the kind of input they touched last, so that a hint can
// show the controls in their hands (a drag on a phone, the arrow keys at a keyboard, the stick of
// a game controller). Before any input it is the touch screen's. Reached through
// engine.Service<ControlsInUse>(); made when the scene starts, so that the menu's input counts.
class ControlsInUse : public EngineSystem {
public:
    enum class Kind { Touch, Keys, Pad };

    // A stick pushed this far counts as the controller in use (a resting stick may drift).
    static constexpr float kStickPush = 0.5f;

    explicit ControlsInUse(Engine& engine) : mEngine(engine) {}

    Kind kind() const { return mKind; }

    void OnPhase(FramePhase phase) override;

private:
    Engine& mEngine;
    Kind mKind = Kind::Touch;
};

}  // namespace vt
