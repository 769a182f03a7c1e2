#pragma once

#include <cstddef>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace vt {

class GameObject;

// Flashes the roadside lights on the song's beats. Every arrival of an obstacle at the rider
// switches the next light's object off and on again, which restarts its LightFade flash, so the
// lights take the beats in turn; a perfect pass flashes them all at once.
class BeatLights : public Component {
public:
    std::vector<GameObject*> Lights;

protected:
    void Awake() override;
    void OnDestroy() override { mBeat = {}; }

private:
    void OnBeat(bool isPerfect);
    static void Flash(GameObject& light);

    Subscription mBeat;
    size_t mNext = 0;
};

}  // namespace vt
