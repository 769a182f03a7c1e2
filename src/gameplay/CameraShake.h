#pragma once

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace vt {

// The road camera's jolt when the rider is hit: the camera swings sideways and up about where it
// stands, a few swings that die away over kSeconds of frame time, and ends exactly where it was.
// A second hit during a shake starts it again from the same resting place. A pause (time scale
// 0) holds it where it is.
class CameraShake : public Component {
public:
    static constexpr float kSeconds = 0.35f;
    static constexpr float kAmplitude = 0.08f;  // units, at the start
    static constexpr float kSwingsASecond = 18;

    void Shake();
    bool shaking() const { return mRest.has_value(); }

protected:
    void Update() override;

private:
    std::optional<Vector3> mRest;  // the camera's own place, while it shakes
    float mElapsed = 0;
};

}  // namespace vt
