#pragma once

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "support/EngineFixture.h"

namespace vt::test {

// The headless engine with its tween manager, and a number that tweens write into.
class TweenFixture : public EngineFixture {
protected:
    TweenManager& tweens() { return engine->Service<TweenManager>(); }

    // A linear tween of `value` from 0 to 1 over a second, recording every step.
    Tween Linear01(float duration = 1) {
        return tweens()
            .Value(0, 1, duration,
                   [this](float v) {
                       value = v;
                       steps.push_back(v);
                   })
            .SetEase(Ease::Linear)
            .OnComplete([this] { ++completions; });
    }

    float value = -1;  // never written yet
    std::vector<float> steps;
    int completions = 0;
};

}  // namespace vt::test
