#include "gameplay/LightFade.h"

#include "gameplay/FlashGate.h"
#include "platform/engine/Engine.h"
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
    // A flash held back by reduced flashing stays dark; one let through is dimmer.
    FlashGate& gate = engine().Service<FlashGate>();
    const bool flashes = gate.TryFlash(time().unscaledTime());
    initIntensity = kFlashIntensity * gate.contrast();
    if (!li)
        return;
    li->SetEnabled(flashes);
    li->SetIntensity(flashes ? initIntensity : 0);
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
