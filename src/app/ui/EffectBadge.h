#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace vt {

class ParticleSystem;
class Text;

// Shows in the UI what a screen plays as a particle effect: the stars of the progress bar and of
// the result light up (their glyph turns from the idle to the lit colour with a punch) each time
// their effect is played. Each showing of the view starts them idle again.
class EffectBadge : public Component {
public:
    static constexpr float kPunch = 0.45f;
    static constexpr float kPunchSeconds = 0.35f;

    ParticleSystem* Effect = nullptr;
    Text* Glyph = nullptr;
    Color IdleColor;
    Color LitColor;

    bool isLit() const { return mLit; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Light();

    int mSeenPlays = 0;
    bool mLit = false;
};

}  // namespace vt
