#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace vt {

// Plays named animation states on request. The game only sends triggers; the state a trigger
// leads to has the trigger's name, and the model's own animation reads it.
class Animator : public Component {
public:
    void SetTrigger(const std::string& name) {
        mState = name;
        ++mTriggerCount;
    }
    const std::string& state() const { return mState; }
    int triggerCount() const { return mTriggerCount; }
    // Seconds since the current state began, for animations drawn from the state.
    float stateTime() const { return mStateTime; }

protected:
    void Update() override;

private:
    std::string mState;
    std::string mLastState;
    int mTriggerCount = 0;
    float mStateTime = 0;
};

}  // namespace vt
