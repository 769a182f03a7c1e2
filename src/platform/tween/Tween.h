#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/tween/Ease.h"

namespace vt {

enum class LoopType { Restart, Yoyo };

class TweenCore;

// A handle to a running tween (or to none). Setters return the handle so that they chain:
//   tweens.LocalMoveY(group, 0.2f, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
// A tween advances on scaled frame time unless SetUpdate(true) asks for unscaled time; it stops
// by itself, without touching anything, when its linked object (the tweened transform's object,
// the material) goes away. The handle may be copied, kept or dropped freely: the tween runs on
// without it, and a handle to a finished tween is inactive and ignores every call.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenCore> core) : mCore(std::move(core)) {}

    Tween& SetEase(Ease ease);
    // loops: number of plays, -1 for endless (0 plays once). Yoyo plays every second loop
    // backwards; Restart starts every loop from the start value again.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Seconds before the tween starts; only before it has started.
    Tween& SetDelay(float seconds);
    Tween& SetUpdate(bool independentOfTimeScale);
    Tween& SetLink(std::weak_ptr<void> lifetime);
    // Called after every step of the tween, once the new value is set.
    Tween& OnUpdate(std::function<void()> callback);
    // Called once, after the final value is set (not for a kill without completing).
    Tween& OnComplete(std::function<void()> callback);

    // Stops the tween; with complete, first sets the end value and calls its completion.
    void Kill(bool complete = false);
    // Jumps to the end value and completes (an endless loop completes its current loop).
    void Complete() { Kill(true); }
    bool IsActive() const;
    float Elapsed() const;  // seconds of the current loop, delay excluded
    float Duration() const;

private:
    std::shared_ptr<TweenCore> mCore;
};

}  // namespace vt
