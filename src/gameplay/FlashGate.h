#pragma once

namespace vt {

class Engine;

// Calms the scene's flashes for players who ask for it: with reduced flashing on, flashes (the
// beat lights, explosions, the rider's colour flash) start at most three times in any second,
// everything that starts in the same instant counting as one flash, and at lower contrast. Off,
// every flash passes at full strength. One per engine (engine.Service<FlashGate>()), set from the
// player's settings.
class FlashGate {
public:
    // Slightly over a third of a second, so that four flashes never fit in one second.
    static constexpr double kMinInterval = 0.34;
    static constexpr float kReducedContrast = 0.35f;

    FlashGate() = default;
    explicit FlashGate(Engine& /*engine*/) {}

    void SetReduced(bool reduced) { mReduced = reduced; }
    bool reduced() const { return mReduced; }

    // Whether a flash may start at now (seconds on any steady clock); one that may is counted.
    bool TryFlash(double now);
    // How much of a flash's full strength to show, 0..1.
    float contrast() const { return mReduced ? kReducedContrast : 1.0f; }

private:
    bool mReduced = false;
    bool mFlashed = false;
    double mLast = 0;
};

}  // namespace vt
