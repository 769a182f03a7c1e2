#include "gameplay/Ground.h"

#include "foundations/Config.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace vt {
namespace {

// A tile this far behind the rider is out of sight and goes to the front of the road.
constexpr float kRecycleZ = -25;
constexpr float kRoadLength = 70;
// The road scrolls a little slower than a vehicle on a left lane approaches.
constexpr float kSpeedShare = 0.8f;

}  // namespace

void Ground::Start() {
    mSpeed = Config::ObstacleMoveDistance / Config::ObstacleMoveTime * kSpeedShare;
}

void Ground::Update() {
    if (!mIsRunning)
        return;
    const float step = -mSpeed * time().deltaTime();
    for (GameObject* tile : Grounds) {
        if (!tile)
            continue;
        Transform& place = tile->transform();
        place.Translate({0, 0, step}, Space::Self);
        if (place.position().z < kRecycleZ)
            place.Translate({0, 0, kRoadLength}, Space::Self);
    }
}

}  // namespace vt
