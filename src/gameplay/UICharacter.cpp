/*
 * Runs an endless up-and-down tween on the object's local height and plays a particle system, if
 * one is set, on request.
 */
#include "gameplay/UICharacter.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/tween/TweenManager.h"

namespace vt {
namespace {

constexpr float kBobHeight = 10;
// One way only: a full bob takes 1 s.
constexpr float kBobSeconds = 0.5f;

}  // namespace

void UICharacter::Start() {
    engine()
        .Service<TweenManager>()
        .LocalMoveY(transform(), kBobHeight, kBobSeconds)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo);
}

void UICharacter::Fire() {
    if (PSFire)
        PSFire->Play();
}

}  // namespace vt
