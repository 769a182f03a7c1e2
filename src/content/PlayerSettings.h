#pragma once

#include <string>

#include "platform/engine/Event.h"

namespace vt {

class Engine;
class KeyValueStore;

// The player's own settings: how loud the music and the effects play, how far the audio is
// moved against the obstacles (kept per audio output, since each output has its own delay),
// whether the device vibrates, and whether flashes are calmed. Each change is written to the
// key-value store at once and told to the listeners of onChanged, which apply it at once; a new
// launch reads them back. A stored value out of its range (a damaged or hand-edited store) is
// brought into range with a log line.
class PlayerSettings {
public:
    static constexpr int kMinOffsetMs = -500;
    static constexpr int kMaxOffsetMs = 500;

    // Reads the engine's store, for the engine's audio output (or "default" without one).
    explicit PlayerSettings(Engine& engine);
    PlayerSettings(KeyValueStore& store, std::string outputName);
    PlayerSettings(const PlayerSettings&) = delete;
    PlayerSettings& operator=(const PlayerSettings&) = delete;

    // 0..1
    float musicVolume() const { return mMusicVolume; }
    float effectsVolume() const { return mEffectsVolume; }
    // Milliseconds the audio is moved ahead of the obstacles on this output.
    int audioOffsetMs() const { return mAudioOffsetMs; }
    double audioOffsetSeconds() const { return mAudioOffsetMs / 1000.0; }
    bool vibration() const { return mVibration; }
    bool reducedFlashing() const { return mReducedFlashing; }
    const std::string& outputName() const { return mOutputName; }

    void SetMusicVolume(float volume);
    void SetEffectsVolume(float volume);
    void SetAudioOffsetMs(int milliseconds);
    void SetVibration(bool on);
    void SetReducedFlashing(bool on);
    // Another output (the player changed the sound card): its own offset applies.
    void SetOutputName(std::string name);

    // Raised after every change, with the settings as they now are.
    Event<const PlayerSettings&> onChanged;

    // The store's keys.
    static constexpr const char* KEY_MUSIC_VOLUME = "settings_music_volume";
    static constexpr const char* KEY_EFFECTS_VOLUME = "settings_effects_volume";
    static constexpr const char* KEY_VIBRATION = "settings_vibration";
    static constexpr const char* KEY_REDUCED_FLASHING = "settings_reduced_flashing";
    static std::string OffsetKey(const std::string& outputName);

private:
    int ReadInt(const char* key, int fallback, int low, int high) const;
    void ReadOffset();
    void Changed() { onChanged.Invoke(*this); }

    KeyValueStore& mStore;
    std::string mOutputName;
    float mMusicVolume = 1;
    float mEffectsVolume = 1;
    int mAudioOffsetMs = 0;
    bool mVibration = true;
    bool mReducedFlashing = false;
};

}  // namespace vt
