#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Routine.h"

namespace vt {

class Time;

// Runs the step routines: each one from its start up to its first wait, then at the frame point
// it waits for. A routine whose owner is gone is dropped without being resumed again.
class RoutineRunner {
public:
    explicit RoutineRunner(const Time& time) : mTime(time) {}

    void Start(Routine routine, std::weak_ptr<void> owner, std::string ownerName);
    // The step-routine point of the frame: next-frame waits, conditions, scaled delays.
    void ResumeFrame();
    void ResumeEndOfFrame();
    int count() const { return static_cast<int>(mRunning.size()); }
    void Clear() { mRunning.clear(); }

private:
    struct Running {
        Routine routine;
        std::weak_ptr<void> owner;
        std::string ownerName;
    };

    // Resumes one routine; false when it has ended (or failed) and is to be dropped.
    bool Step(Running& running);
    bool IsDue(const Running& running, bool endOfFrame) const;
    void Resume(bool endOfFrame);

    const Time& mTime;
    std::vector<std::unique_ptr<Running>> mRunning;
};

}  // namespace vt
