#pragma once

namespace vt {

// The countdown used throughout the game: lose delays, ad time-outs, obstacle phases, the rider's
// shield, screen count-downs. Its owner advances it by the frame time. It stops at exactly zero,
// remembers by how much the step that reached zero overshot (the overhead), which the owner takes
// off the next phase so that phase boundaries do not drift with the frame rate, and reports the
// finish once. A new timer is finished and reports nothing until it is started.
class Timer {
public:
    // Starts a new countdown of time seconds.
    void SetDuration(float time);
    // Changes the time left and nothing else.
    void SetTime(float time);
    // Ends the countdown now; the overhead becomes minus the duration.
    void SetTimerDone();
    // Starts the last countdown again.
    void Reset();
    void Update(float deltaTime);

    bool IsDone() const { return timer == 0; }
    // True exactly once per countdown, at the first call once it has run out.
    bool JustFinished();
    // The fraction of the countdown left: 1 at its start, 0 at its end (0 with no duration).
    float GetTimePercent();

    float GetTime() const { return timer; }
    float GetDuration() const { return duration; }
    float GetOverhead() const { return overhead; }

private:
    float timer = 0;
    float duration = 0;
    float overhead = 0;
    bool isDone = true;  // the finish has been reported
};

}  // namespace vt
