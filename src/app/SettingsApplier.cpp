#include "app/SettingsApplier.h"

#include "content/PlayerSettings.h"
#include "gameplay/FlashGate.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/Engine.h"

namespace vt {

void SettingsApplier::Awake() {
    PlayerSettings& settings = engine().Service<PlayerSettings>();
    mChanged = Subscription(settings.onChanged, [this](const PlayerSettings& s) { Apply(s); });
    Apply(settings);
}

void SettingsApplier::Apply(const PlayerSettings& settings) {
    // Without sound there is no mixer to set; one made later starts at full volume, so the
    // settings are put on it as soon as there is one.
    Mixer& mixer = engine().Service<Mixer>();
    mixer.SetBusGain(AudioBus::Music, settings.musicVolume());
    mixer.SetBusGain(AudioBus::Effects, settings.effectsVolume());
    engine().Service<FlashGate>().SetReduced(settings.reducedFlashing());
}

}  // namespace vt
