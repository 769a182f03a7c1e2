#pragma once

#include "platform/engine/Component.h"

namespace vt {

class Light;

// A light that flashes and fades out each time its object is switched on: explosions and hits
// light up the road for a moment. The flash starts at intensity 7 and falls linearly to 0 over
// `life` seconds of frame time, when the light switches itself off.
class LightFade : public Component {
public:
    float life = 0.2f;  // fade time, seconds
    Light* li = nullptr;
    float initIntensity = 0;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
};

}  // namespace vt
