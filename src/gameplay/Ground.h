#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace vt {

class GameObject;

// Scrolls the road past the standing rider while a run is on. Each tile moves towards and then
// behind the rider, and once it is well behind (below z = -25) it jumps 70 units forward, so the
// tiles, which together span 70 units, form an endless road. Stopping leaves the tiles where they
// are; the scheduler starts and stops the road with the run.
class Ground : public Component {
public:
    std::vector<GameObject*> Grounds;  // the road tiles

    void StartRunning() { mIsRunning = true; }
    void StopRunning() { mIsRunning = false; }

    bool isRunning() const { return mIsRunning; }
    float speed() const { return mSpeed; }

protected:
    void Start() override;
    void Update() override;

private:
    float mSpeed = 0;  // units per second
    bool mIsRunning = false;
};

}  // namespace vt
