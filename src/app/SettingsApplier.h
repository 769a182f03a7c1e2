#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace vt {

class PlayerSettings;

// Puts the player's settings into effect, at start and at once on every change: the music and
// effects volumes on the mixer's two buses and reduced flashing on the scene's flash gate. The
// audio offset and vibration are read where they act (the scheduler's clock, a hit). It watches
// the sound output, too: when another one plays (a headset plugged in, another sink chosen), its
// own offset applies from then on.
class SettingsApplier : public Component {
protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override { mChanged = {}; }

private:
    void Apply(const PlayerSettings& settings);

    Subscription mChanged;
};

}  // namespace vt
