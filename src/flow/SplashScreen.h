#pragma once

#include <memory>

#include "foundations/Timer.h"
#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace vt {

// The first scene: starts the analytics service and shows the splash for at least 2 seconds
// while the main scene "Main" loads behind it with its activation held back; then switches.
class SplashScreen : public Component {
public:
    enum class STATE { NONE = 0, INIT_SCENE = 1, WAITING = 2 };

    static constexpr const char* kMainScene = "Main";

    void SetState(STATE state);
    Routine LoadScene();
    void ActivateScene();

    Timer mTimer;
    std::shared_ptr<AsyncOperation> mAsync;
    STATE mState = STATE::NONE;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace vt
