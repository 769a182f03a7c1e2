#pragma once

#include <exception>
#include <functional>
#include <utility>

#include "platform/engine/Coroutine.h"

namespace vt {

// What a step routine waits for.
struct NextFrame {};   // the step-routine point of the next frame
struct EndOfFrame {};  // the end of this frame, after it has been drawn
struct WaitUntil {     // the first frame in which the condition holds (checked every frame)
    std::function<bool()> condition;
};
struct WaitForSeconds {  // scaled seconds: a paused game does not count down
    float seconds;
};

// A step routine: a coroutine that the frame loop resumes once per frame, or at the end of the
// frame, or when a condition holds. Write it as a function returning Routine that co_awaits one
// of the waits above. It belongs to a scene object (Component::StartRoutine) and stops silently
// when that object is destroyed.
class Routine {
public:
    enum class Wait { None, NextFrame, EndOfFrame, Until, Seconds };

    struct promise_type {
        Wait wait = Wait::None;
        std::function<bool()> condition;
        double resumeAt = 0;
        long suspendedFrame = 0;
        std::exception_ptr exception;

        Routine get_return_object() {
            return Routine(co::coroutine_handle<promise_type>::from_promise(*this));
        }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }

        co::suspend_always await_transform(NextFrame) {
            wait = Wait::NextFrame;
            return {};
        }
        co::suspend_always await_transform(EndOfFrame) {
            wait = Wait::EndOfFrame;
            return {};
        }
        // The condition is copied before the routine suspends: a temporary of the co_await
        // expression is not to be touched after that (GCC 12 mishandles moved-from temporaries
        // that live across a suspension).
        co::suspend_always await_transform(const WaitUntil& until) {
            wait = Wait::Until;
            condition = until.condition;
            return {};
        }
        co::suspend_always await_transform(WaitForSeconds delay) {
            wait = Wait::Seconds;
            resumeAt = -delay.seconds;  // made absolute by the runner on suspension
            return {};
        }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : mHandle(handle) {}
    Routine(Routine&& other) noexcept : mHandle(std::exchange(other.mHandle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            mHandle = std::exchange(other.mHandle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(mHandle); }
    bool done() const { return !mHandle || mHandle.done(); }
    promise_type& promise() const { return mHandle.promise(); }
    void Resume() { mHandle.resume(); }

private:
    void Reset() {
        if (mHandle)
            std::exchange(mHandle, {}).destroy();
    }

    Handle mHandle;
};

}  // namespace vt
