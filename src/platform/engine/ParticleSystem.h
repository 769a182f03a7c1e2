#pragma once

#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace vt {

// A burst or a stream of glowing particles (drawn as additive billboards). Play starts it;
// a system that does not loop stops playing once its duration is over and its last particle has
// faded; Stop ends the emission at once and, by default, clears the particles too.
class ParticleSystem : public Component {
public:
    struct Settings {
        bool looping = false;
        float duration = 1;     // seconds of emission per play
        float rate = 0;         // particles per second while emitting
        int burst = 10;         // particles at the start of each play
        float lifetime = 0.6f;  // seconds a particle lives
        float speed = 2;        // units per second, outwards from the centre
        float size = 0.2f;      // units, at birth; fades to 0
        float radius = 0;       // particles start this far from the centre
        Vector3 gravity{0, 0, 0};
        Color color{1, 1, 1, 1};
        bool playOnAwake = false;  // plays each time its object is switched on
        int maxParticles = 200;
    };
    struct Particle {
        Vector3 position;  // world
        Vector3 velocity;
        float age;
        float lifetime;
    };

    ParticleSystem() = default;
    explicit ParticleSystem(Settings settings) : mSettings(settings) {}

    Settings& settings() { return mSettings; }
    void Play();
    void Stop(bool clear = true);
    bool isPlaying() const { return mPlaying; }
    bool isEmitting() const { return mEmitting; }
    int playCount() const { return mPlayCount; }
    const std::vector<Particle>& particles() const { return mParticles; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Emit(int count);

    Settings mSettings;
    std::vector<Particle> mParticles;
    bool mPlaying = false;
    bool mEmitting = false;
    float mPlayTime = 0;
    float mEmitDebt = 0;
    int mPlayCount = 0;
};

}  // namespace vt
