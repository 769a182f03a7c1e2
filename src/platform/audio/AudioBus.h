#pragma once

namespace vt {

// The two groups whose loudness the player sets apart: the music (songs and previews) and the
// effects (everything else). Each source plays on one; the mixer scales each group by its gain.
enum class AudioBus { Effects = 0, Music = 1 };

inline constexpr int kAudioBusCount = 2;

}  // namespace vt
