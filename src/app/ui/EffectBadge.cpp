/*
 * Compares the effect's play count with the last one seen, so several plays between two updates
 * give a single punch.
 */
#include "app/ui/EffectBadge.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Text.h"

namespace vt {

void EffectBadge::OnEnable() {
    mLit = false;
    // Plays from before this showing count as seen, so they do not light the badge.
    mSeenPlays = Effect ? Effect->playCount() : 0;
    if (Glyph)
        Glyph->SetColor(IdleColor);
}

void EffectBadge::Update() {
    if (!Effect || Effect->playCount() == mSeenPlays)
        return;
    mSeenPlays = Effect->playCount();
    Light();
}

void EffectBadge::Light() {
    mLit = true;
    if (Glyph)
        Glyph->SetColor(LitColor);
    TweenManager& tweens = engine().Service<TweenManager>();
    // Ends a punch still running, so that two never drive the same scale.
    tweens.Kill(&transform(), true);
    tweens.PunchScale(transform(), Vector3(kPunch, kPunch, 0), kPunchSeconds, 8, 0.5f)
        .SetEase(Ease::OutSine);
}

}  // namespace vt
