#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Material.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TweenCore.h"

namespace vt {
namespace {

// Blends written so that t = 0 gives exactly a and t = 1 exactly b: a finished tween sits on
// its end value without drift. t is not clamped, for the overshoot of the back eases.
float Mix(float a, float b, float t) {
    return a * (1 - t) + b * t;
}

double Mix(double a, double b, float t) {
    return a * (1 - static_cast<double>(t)) + b * static_cast<double>(t);
}

Vector3 Mix(const Vector3& a, const Vector3& b, float t) {
    return {Mix(a.x, b.x, t), Mix(a.y, b.y, t), Mix(a.z, b.z, t)};
}

Color Mix(const Color& a, const Color& b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

// A value read through a getter when the tween starts, eased towards its end and written
// through a setter at every step.
template <typename T>
class PropertyTween final : public TweenCore {
public:
    PropertyTween(std::function<T()> getter, std::function<void(T)> setter, T end, float duration,
                  const void* target)
        : TweenCore(duration, target),
          mGetter(std::move(getter)),
          mSetter(std::move(setter)),
          mEnd(end) {}

protected:
    void Begin() override { mStart = mGetter ? mGetter() : mEnd; }
    void Show(float position) override {
        if (mSetter)
            mSetter(Mix(mStart, mEnd, Evaluate(ease(), position)));
    }

private:
    std::function<T()> mGetter;
    std::function<void(T)> mSetter;
    T mStart{};
    T mEnd;
};

// A shake of a vector around its resting value, read when the tween starts. The path runs
// through a row of swings, each one smaller than the one before and on the other side of the
// rest, and ends on the rest itself; each swing lasts longer than the one before.
class PunchTween final : public TweenCore {
public:
    PunchTween(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch,
               float duration, int vibrato, float elasticity, const void* target);

protected:
    void Begin() override { mRest = mGetter(); }
    void Show(float position) override;

private:
    std::function<Vector3()> mGetter;
    std::function<void(Vector3)> mSetter;
    Vector3 mRest{};
    std::vector<Vector3> mPoints;  // offsets from the rest: 0, the swings, 0
    std::vector<float> mEnds;      // where each stretch between two points ends, 0..1
};

// Enough swings for any visible shake, and a bound on the path for absurd requests.
constexpr int kMaxSwings = 1000;

PunchTween::PunchTween(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                       Vector3 punch, float duration, int vibrato, float elasticity,
                       const void* target)
    : TweenCore(duration, target), mGetter(std::move(getter)), mSetter(std::move(setter)) {
    const double wanted = std::max(0.0, static_cast<double>(vibrato) * duration);
    // The small allowance keeps 10 swings a second over 0.3 s at 3, despite float rounding.
    const int swings = std::clamp(static_cast<int>(std::min(wanted + 1e-4, 1e6)), 2, kMaxSwings);
    const float bounce = std::clamp(std::isnan(elasticity) ? 0.0f : elasticity, 0.0f, 1.0f);
    mPoints.push_back(Vector3(0));
    for (int i = 0; i < swings - 1; ++i) {
        const float size = 1 - static_cast<float>(i) / static_cast<float>(swings);
        mPoints.push_back(punch * (size * (i % 2 == 0 ? 1.0f : -bounce)));
    }
    mPoints.push_back(Vector3(0));
    // Stretch i lasts in proportion to i + 1.
    const double total = static_cast<double>(swings) * (swings + 1) / 2;
    double sum = 0;
    for (int i = 0; i < swings; ++i) {
        sum += i + 1;
        mEnds.push_back(static_cast<float>(sum / total));
    }
    mEnds.back() = 1;
}

void PunchTween::Show(float position) {
    size_t stretch = 0;
    while (stretch + 1 < mEnds.size() && position > mEnds[stretch])
        ++stretch;
    const float begin = stretch == 0 ? 0.0f : mEnds[stretch - 1];
    const float span = mEnds[stretch] - begin;
    const float local = span > 0 ? std::clamp((position - begin) / span, 0.0f, 1.0f) : 1.0f;
    const Vector3 offset = Mix(mPoints[stretch], mPoints[stretch + 1], Evaluate(ease(), local));
    // At the very end the offset is exactly zero: the rest itself, not a value near it.
    mSetter(position >= 1 || position <= 0 ? mRest : mRest + offset);
}

}  // namespace

TweenManager::TweenManager(Engine& engine) : mEngine(engine) {}

TweenManager::~TweenManager() {
    // Handles kept by others outlive the manager; they report their tweens as stopped.
    for (const auto& core : mTweens)
        core->Kill(false);
}

Tween TweenManager::To(std::function<float()> getter, std::function<void(float)> setter,
                       float endValue, float duration, const void* target) {
    return Add(std::make_shared<PropertyTween<float>>(std::move(getter), std::move(setter),
                                                      endValue, duration, target));
}

Tween TweenManager::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                       Vector3 endValue, float duration, const void* target) {
    return Add(std::make_shared<PropertyTween<Vector3>>(std::move(getter), std::move(setter),
                                                        endValue, duration, target));
}

Tween TweenManager::To(std::function<Color()> getter, std::function<void(Color)> setter,
                       Color endValue, float duration, const void* target) {
    return Add(std::make_shared<PropertyTween<Color>>(std::move(getter), std::move(setter),
                                                      endValue, duration, target));
}

Tween TweenManager::Value(float from, float to, float duration, std::function<void(float)> onValue,
                          const void* target) {
    return To([from] { return from; }, std::move(onValue), to, duration, target);
}

Tween TweenManager::Count(std::int64_t from, std::int64_t to, float duration,
                          std::function<void(std::int64_t)> onValue, const void* target) {
    // Counted in double, which holds every whole number up to 2^53 exactly: the ends are met.
    auto report = [onValue = std::move(onValue)](double value) {
        if (onValue)
            onValue(static_cast<std::int64_t>(std::llround(value)));
    };
    return Add(std::make_shared<PropertyTween<double>>([from] { return static_cast<double>(from); },
                                                       std::move(report), static_cast<double>(to),
                                                       duration, target));
}

Tween TweenManager::Move(Transform& transform, Vector3 worldTarget, float duration) {
    return To([&transform] { return transform.position(); },
              [&transform](Vector3 value) { transform.SetPosition(value); }, worldTarget, duration,
              &transform)
        .SetLink(transform.gameObject().lifetime());
}

Tween TweenManager::LocalMoveY(Transform& transform, float localY, float duration) {
    return To([&transform] { return transform.localPosition().y; },
              [&transform](float y) {
                  Vector3 position = transform.localPosition();
                  position.y = y;
                  transform.SetLocalPosition(position);
              },
              localY, duration, &transform)
        .SetLink(transform.gameObject().lifetime());
}

Tween TweenManager::Scale(Transform& transform, Vector3 localScale, float duration) {
    return To([&transform] { return transform.localScale(); },
              [&transform](Vector3 value) { transform.SetLocalScale(value); }, localScale, duration,
              &transform)
        .SetLink(transform.gameObject().lifetime());
}

Tween TweenManager::PunchScale(Transform& transform, Vector3 punch, float duration, int vibrato,
                               float elasticity) {
    return Add(std::make_shared<PunchTween>(
                   [&transform] { return transform.localScale(); },
                   [&transform](Vector3 value) { transform.SetLocalScale(value); }, punch, duration,
                   vibrato, elasticity, &transform))
        .SetLink(transform.gameObject().lifetime());
}

Tween TweenManager::ColorTo(Material& material, Color endValue, const std::string& property,
                            float duration) {
    return To([&material, property] { return material.GetColor(property); },
              [&material, property](Color value) { material.SetColor(property, value); }, endValue,
              duration, &material)
        .SetLink(material.lifetime());
}

int TweenManager::Kill(const void* target, bool complete) {
    if (!target)
        return 0;
    std::vector<std::shared_ptr<TweenCore>> hits;
    for (const auto& core : mTweens) {
        if (core->active() && core->target() == target)
            hits.push_back(core);
    }
    return KillEach(hits, complete);
}

int TweenManager::KillAll(bool complete) {
    std::vector<std::shared_ptr<TweenCore>> hits;
    for (const auto& core : mTweens) {
        if (core->active())
            hits.push_back(core);
    }
    return KillEach(hits, complete);
}

int TweenManager::KillEach(const std::vector<std::shared_ptr<TweenCore>>& cores, bool complete) {
    // The list is taken first: completions may start new tweens, which are not killed.
    int killed = 0;
    for (const auto& core : cores) {
        if (!core->active())
            continue;  // an earlier completion killed it already
        core->Kill(complete);
        ++killed;
    }
    return killed;
}

int TweenManager::activeCount() const {
    return static_cast<int>(std::count_if(mTweens.begin(), mTweens.end(),
                                          [](const auto& core) { return core->active(); }));
}

void TweenManager::OnPhase(FramePhase phase) {
    if (phase == FramePhase::Tweens)
        Advance(mEngine.time().deltaTime(), mEngine.time().unscaledDeltaTime());
}

void TweenManager::Advance(float scaledSeconds, float unscaledSeconds) {
    if (mAdvancing)
        return;  // a callback asking for another pass inside this one
    mAdvancing = true;
    // Tweens added by callbacks during the pass wait for the next one.
    const size_t count = mTweens.size();
    for (size_t i = 0; i < count; ++i) {
        TweenCore& core = *mTweens[i];
        if (!core.active())
            continue;
        try {
            core.Advance(core.unscaled() ? unscaledSeconds : scaledSeconds);
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in a tween callback: ") + e.what());
            core.Kill(false);
        } catch (...) {
            Log::Error("Exception in a tween callback");
            core.Kill(false);
        }
    }
    std::erase_if(mTweens, [](const auto& core) { return !core->active(); });
    mAdvancing = false;
}

Tween TweenManager::Add(std::shared_ptr<TweenCore> core) {
    mTweens.push_back(core);
    return Tween(std::move(core));
}

}  // namespace vt
