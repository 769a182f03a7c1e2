#pragma once

#include <memory>
#include <vector>

namespace vt {

class AudioClip;
class AudioSource;
class Obstacle;
class Transform;

// The sounds of the beats (the chime of a perfect pass, the boss's shot landing), placed on the
// song's own time line so that each is heard with its note, not a frame and the output's delay
// after the obstacle was drawn at the rider. A sound has to be placed before the audio of its
// note is rendered, that is a little before its beat shows on the road; when the beat comes, a
// placed sound the beat does not earn is taken back (Settle). A few sources take turns, so that
// the chimes of notes close together ring out over each other.
class BeatSounds {
public:
    static constexpr int kSources = 4;

    // The sources are made under parent the first time one is wanted.
    explicit BeatSounds(Transform& parent) : mParent(parent) {}

    // Plays clip (at the volume and on the bus of like) once delaySeconds of the mixer's clock
    // have passed, for the beat of obstacle.
    void Place(const Obstacle& obstacle, const std::shared_ptr<AudioClip>& clip,
               const AudioSource& like, double delaySeconds);
    bool IsPlaced(const Obstacle& obstacle) const;
    // The beat of obstacle came: its placed sound keeps sounding if earned, else it is stopped.
    // True if a sound had been placed for it.
    bool Settle(const Obstacle& obstacle, bool earned);
    // Waits with the song while it is paused, and goes on with it.
    void Pause();
    void UnPause();
    // Silences every sound still to come or ringing (the run ended or starts again).
    void StopAll();

private:
    struct Placed {
        const Obstacle* obstacle;
        int noteOrder;
        AudioSource* source;
    };

    AudioSource& NextSource();
    std::vector<Placed>::iterator Find(const Obstacle& obstacle);

    Transform& mParent;
    std::vector<AudioSource*> mSources;
    size_t mNext = 0;
    std::vector<Placed> mPlaced;
};

}  // namespace vt
