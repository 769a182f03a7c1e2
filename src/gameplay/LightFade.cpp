#include "gameplay/LightFade.h"

#include "platform/engine/Light.h"
#include "platform/engine/Time.h"

namespace vt {
namespace {

constexpr float kFlashIntensity = 7;

}  // namespace

void LightFade::Awake() {
    li = GetComponent<Light>();
}

void LightFade::OnEnable() {
    initIntensity = kFlashIntensity;
    if (!li)
        return;
    li->SetEnabled(true);
    li->SetIntensity(kFlashIntensity);
}

void LightFade::Update() {
    if (!li)
        return;
    const float intensity = li->intensity() - initIntensity * (time().deltaTime() / life);
    li->SetIntensity(intensity);
    if (intensity <= 0)
        li->SetEnabled(false);
}

}  // namespace vt
