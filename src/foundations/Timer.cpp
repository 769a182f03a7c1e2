#include "foundations/Timer.h"

namespace vt {

void Timer::SetDuration(float time) {
    timer = duration = time;
    overhead = 0;
    isDone = false;
}

void Timer::SetTime(float time) {
    timer = time;
}

void Timer::SetTimerDone() {
    timer = 0;
    overhead = -duration;
}

void Timer::Reset() {
    timer = duration;
    overhead = 0;
    isDone = false;
}

// A step that lands exactly on zero leaves the overhead of the step before; only an overshoot
// sets it.
void Timer::Update(float deltaTime) {
    if (timer == 0)
        return;
    timer -= deltaTime;
    if (timer < 0) {
        overhead = -timer;
        timer = 0;
    }
}

bool Timer::JustFinished() {
    if (timer > 0 || isDone)
        return false;
    isDone = true;
    return true;
}

float Timer::GetTimePercent() {
    if (duration == 0)
        return 0;
    if (timer < 0)
        timer = 0;
    return timer / duration;
}

}  // namespace vt
