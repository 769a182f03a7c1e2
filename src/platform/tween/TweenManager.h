#pragma once

#include <cstdint>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"

namespace vt {

class Engine;
class Material;
class Transform;

// The tweening library: numbers, positions, heights, scales, punches, colours of a material
// property and any value reached through a getter and a setter. Reached through
// engine.Service<TweenManager>(); the tweens advance once per frame, after the step routines,
// in creation order, on the frame's scaled time (or unscaled, for SetUpdate(true)). A tween
// created inside that pass (from a callback) starts advancing at the next frame. Each tween has
// a target (the transform, the material, or any pointer the caller names) so that all tweens
// of one target can be killed together; the transform and material tweens are linked to their
// object and stop with it.
class TweenManager : public EngineSystem {
public:
    explicit TweenManager(Engine& engine);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Generic tweens through a getter and a setter; the start value is read when the tween
    // starts (after its delay). Link them (SetLink) when the setter reaches into an object.
    Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
             float duration, const void* target = nullptr);
    Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
             float duration, const void* target = nullptr);
    Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
             float duration, const void* target = nullptr);
    // A number from one value to another, reported to onValue at every step.
    Tween Value(float from, float to, float duration, std::function<void(float)> onValue,
                const void* target = nullptr);
    // A whole number from one value to another (each step rounded to the nearest), reported
    // to onValue at every step; it ends exactly on to.
    Tween Count(std::int64_t from, std::int64_t to, float duration,
                std::function<void(std::int64_t)> onValue, const void* target = nullptr);

    // Shortcuts on transforms (target: the transform) and materials (target: the material).
    Tween Move(Transform& transform, Vector3 worldTarget, float duration);
    Tween LocalMoveY(Transform& transform, float localY, float duration);
    Tween Scale(Transform& transform, Vector3 localScale, float duration);
    // Shakes the local scale by punch and back to where it was, ending exactly there: the
    // first swing goes out by punch, each later one swings back across the resting scale,
    // smaller and slower than the one before. vibrato is swings per second (two at least);
    // elasticity 0..1 is how far a backward swing goes past the resting scale (0: not at all).
    // The ease shapes every swing.
    Tween PunchScale(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                     float elasticity = 1);
    Tween ColorTo(Material& material, Color endValue, const std::string& property, float duration);

    // Kills every tween of the target; with complete, each is first set to its end and
    // completed. Returns how many were killed. A null target names no tween.
    int Kill(const void* target, bool complete = false);
    int KillAll(bool complete = false);
    int activeCount() const;

    void OnPhase(FramePhase phase) override;
    // Advances every tween by the given scaled and unscaled seconds (the frame's times).
    void Advance(float scaledSeconds, float unscaledSeconds);

private:
    Tween Add(std::shared_ptr<TweenCore> core);
    int KillEach(const std::vector<std::shared_ptr<TweenCore>>& cores, bool complete);

    Engine& mEngine;
    std::vector<std::shared_ptr<TweenCore>> mTweens;  // creation order
    bool mAdvancing = false;
};

}  // namespace vt
