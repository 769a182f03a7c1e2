/*
 * Simulates particles on the CPU: Play starts a run with a burst, and Update moves, expires and
 * emits particles each frame. Emitting and playing are separate states, because particles already
 * in flight outlive the emission. Both the burst and the steady stream go through Emit, which
 * enforces the particle limit.
 */
#include "platform/engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"

namespace vt {

void ParticleSystem::OnEnable() {
    if (mSettings.playOnAwake)
        Play();
}

// Restarts the clock but keeps particles still alive from an earlier play; they count towards
// maxParticles.
void ParticleSystem::Play() {
    mPlaying = true;
    mEmitting = true;
    mPlayTime = 0;
    mEmitDebt = 0;
    ++mPlayCount;
    Emit(mSettings.burst);
}

// Without clear, mPlaying stays true so that Update can age the remaining particles until none is
// left.
void ParticleSystem::Stop(bool clear) {
    mEmitting = false;
    if (clear) {
        mParticles.clear();
        mPlaying = false;
    }
}

void ParticleSystem::Emit(int count) {
    const Vector3 origin = transform().position();
    Random& dice = random();
    for (int i = 0; i < count && static_cast<int>(mParticles.size()) < mSettings.maxParticles;
         ++i) {
        // A direction spread evenly over the sphere.
        const float z = dice.Range(-1.0f, 1.0f);
        // A uniform z with a uniform angle covers the sphere evenly; two uniform angles would
        // crowd the poles.
        const float angle = dice.Range(0.0f, 6.2831853f);
        const float ring = std::sqrt(std::max(0.0f, 1 - z * z));
        const Vector3 direction(ring * std::cos(angle), ring * std::sin(angle), z);
        mParticles.push_back({origin + direction * mSettings.radius, direction * mSettings.speed, 0,
                              mSettings.lifetime});
    }
}

void ParticleSystem::Update() {
    if (!mPlaying)
        return;
    const float dt = time().deltaTime();
    for (Particle& particle : mParticles) {
        particle.age += dt;
        particle.velocity += mSettings.gravity * dt;
        particle.position += particle.velocity * dt;
    }
    std::erase_if(mParticles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (mEmitting) {
        mPlayTime += dt;
        mEmitDebt += mSettings.rate * dt;
        // The fraction carries over between frames: at rate 20 and 0.03 s, the debt of 0.6 emits
        // nothing, then 1.2 emits one and leaves 0.2.
        const int due = static_cast<int>(mEmitDebt);
        mEmitDebt -= static_cast<float>(due);
        Emit(due);
        if (!mSettings.looping && mPlayTime >= mSettings.duration)
            mEmitting = false;
    }
    if (!mEmitting && mParticles.empty())
        mPlaying = false;
}

}  // namespace vt
