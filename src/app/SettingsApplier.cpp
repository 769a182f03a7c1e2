#include "app/SettingsApplier.h"

#include "content/PlayerSettings.h"
#include "gameplay/FlashGate.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace vt {

void SettingsApplier::Awake() {
    PlayerSettings& settings = engine().Service<PlayerSettings>();
    mChanged = Subscription(settings.onChanged, [this](const PlayerSettings& s) { Apply(s); });
    Apply(settings);
}

void SettingsApplier::Update() {
    const AudioOutput* output = engine().FindService<AudioOutput>();
    if (!output)
        return;
    PlayerSettings& settings = engine().Service<PlayerSettings>();
    std::string name = output->name();
    if (name == settings.outputName())
        return;
    settings.SetOutputName(std::move(name));
    Log::Info("Sound output is now \"" + settings.outputName() + "\": its audio offset is " +
              std::to_string(settings.audioOffsetMs()) + " ms");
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
