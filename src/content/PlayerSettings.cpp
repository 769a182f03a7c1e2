/*
 * Holds the settings in memory and mirrors each change to the key-value store. The constructor
 * reads them all through ReadInt, which supplies defaults and ranges. A setter brings its value
 * into the stored form, writes it, then raises onChanged, so listeners see memory and store
 * already in step. The audio offset alone is keyed by output, and is read again when the output
 * changes.
 */
#include "content/PlayerSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"

namespace vt {

namespace {

std::string OutputOf(Engine& engine) {
    const AudioOutput* output = engine.FindService<AudioOutput>();
    return output ? output->name() : "default";
}

// Volumes are kept as whole percents: the store keeps integers exactly.
int Percent(float volume) {
    // Rounds to the nearest percent after clamping: 0.426 gives 43, and 1.7 gives 100.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 100.0f));
}

}  // namespace

PlayerSettings::PlayerSettings(Engine& engine) : PlayerSettings(engine.prefs(), OutputOf(engine)) {}

PlayerSettings::PlayerSettings(KeyValueStore& store, std::string outputName)
    : mStore(store), mOutputName(std::move(outputName)) {
    mMusicVolume = static_cast<float>(ReadInt(KEY_MUSIC_VOLUME, 100, 0, 100)) / 100.0f;
    mEffectsVolume = static_cast<float>(ReadInt(KEY_EFFECTS_VOLUME, 100, 0, 100)) / 100.0f;
    mVibration = ReadInt(KEY_VIBRATION, 1, 0, 1) != 0;
    mReducedFlashing = ReadInt(KEY_REDUCED_FLASHING, 0, 0, 1) != 0;
    ReadOffset();
}

std::string PlayerSettings::OffsetKey(const std::string& outputName) {
    return "settings_audio_offset_ms:" + outputName;
}

// Gives the fallback without a log line when the key is absent. An out-of-range value is clamped
// for use but not written back, so a stored volume of 130 plays as 100 and is warned about at each
// read until a setter replaces it.
int PlayerSettings::ReadInt(const char* key, int fallback, int low, int high) const {
    if (!mStore.HasKey(key))
        return fallback;
    const int value = mStore.GetInt(key, fallback);
    if (value < low || value > high) {
        Log::Warning(std::string("Settings: ") + key + " = " + std::to_string(value) +
                     " is out of range; " + std::to_string(std::clamp(value, low, high)) +
                     " is used");
        return std::clamp(value, low, high);
    }
    return value;
}

void PlayerSettings::ReadOffset() {
    const std::string key = OffsetKey(mOutputName);
    // An output with no stored offset gets 0, not the offset of the output used before it.
    mAudioOffsetMs = ReadInt(key.c_str(), 0, kMinOffsetMs, kMaxOffsetMs);
}

void PlayerSettings::SetMusicVolume(float volume) {
    // Memory takes the rounded percent, not the raw argument, so the value in use now equals the
    // one the next launch reads back.
    mMusicVolume = static_cast<float>(Percent(volume)) / 100.0f;
    mStore.SetInt(KEY_MUSIC_VOLUME, Percent(volume));
    Changed();
}

void PlayerSettings::SetEffectsVolume(float volume) {
    mEffectsVolume = static_cast<float>(Percent(volume)) / 100.0f;
    mStore.SetInt(KEY_EFFECTS_VOLUME, Percent(volume));
    Changed();
}

void PlayerSettings::SetAudioOffsetMs(int milliseconds) {
    mAudioOffsetMs = std::clamp(milliseconds, kMinOffsetMs, kMaxOffsetMs);
    mStore.SetInt(OffsetKey(mOutputName), mAudioOffsetMs);
    Changed();
}

void PlayerSettings::SetVibration(bool on) {
    mVibration = on;
    mStore.SetInt(KEY_VIBRATION, on ? 1 : 0);
    Changed();
}

void PlayerSettings::SetReducedFlashing(bool on) {
    mReducedFlashing = on;
    mStore.SetInt(KEY_REDUCED_FLASHING, on ? 1 : 0);
    Changed();
}

void PlayerSettings::SetOutputName(std::string name) {
    // The same name again raises no event.
    if (name == mOutputName)
        return;
    // The name must change before ReadOffset, which builds its key from it.
    mOutputName = std::move(name);
    ReadOffset();
    Changed();
}

}  // namespace vt
