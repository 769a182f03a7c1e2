/*
 * Drives coroutines from one wait to the next. Start runs a routine up to its first wait, and both
 * resume passes go through Resume, which asks IsDue and then calls Step. Step notes the frame and
 * wake time that IsDue compares with later.
 */
#include "platform/engine/RoutineRunner.h"

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace vt {

void RoutineRunner::Start(Routine routine, std::weak_ptr<void> owner, std::string ownerName) {
    if (!routine.valid())
        return;
    auto running = std::make_unique<Running>(
        Running{std::move(routine), std::move(owner), std::move(ownerName)});
    // The first step runs before the routine is listed, so one that ends without waiting never
    // enters mRunning.
    if (Step(*running))
        mRunning.push_back(std::move(running));
}

bool RoutineRunner::Step(Running& running) {
    if (running.owner.expired())
        return false;
    Routine::promise_type& promise = running.routine.promise();
    promise.wait = Routine::Wait::None;
    running.routine.Resume();
    // The promise stored the exception; it is logged here so that one failing routine does not
    // stop the others.
    if (promise.exception) {
        try {
            std::rethrow_exception(promise.exception);
        } catch (const std::exception& e) {
            Log::Error("Exception in a routine of " + running.ownerName + ": " + e.what());
        } catch (...) {
            Log::Error("Exception in a routine of " + running.ownerName);
        }
        return false;
    }
    if (running.routine.done())
        return false;
    promise.suspendedFrame = mTime.frameCount();
    // The delay was stored negated, so subtracting adds it: at time 10 a 2 second wait becomes 10
    // - (-2) = 12.
    if (promise.wait == Routine::Wait::Seconds)
        promise.resumeAt = mTime.time() - promise.resumeAt;
    return true;
}

bool RoutineRunner::IsDue(const Running& running, bool endOfFrame) const {
    const Routine::promise_type& promise = running.routine.promise();
    if (endOfFrame)
        return promise.wait == Routine::Wait::EndOfFrame;
    switch (promise.wait) {
        case Routine::Wait::NextFrame:
            return mTime.frameCount() > promise.suspendedFrame;
        case Routine::Wait::Until:
            // The frame test comes first, so a condition is not evaluated in the frame it was
            // awaited; an empty one counts as true.
            return mTime.frameCount() > promise.suspendedFrame &&
                   (!promise.condition || promise.condition());
        case Routine::Wait::Seconds:
            return mTime.time() >= promise.resumeAt;
        default:
            return false;
    }
}

void RoutineRunner::Resume(bool endOfFrame) {
    // Routines started while this runs join the list and wait for their own next point.
    const size_t count = mRunning.size();
    std::vector<bool> keep(count, true);
    for (size_t i = 0; i < count; ++i) {
        // Refers to the heap object, not the vector slot, so it survives mRunning growing when a
        // step starts another routine.
        Running& running = *mRunning[i];
        if (running.owner.expired()) {
            keep[i] = false;
        } else if (IsDue(running, endOfFrame)) {
            keep[i] = Step(running);
        }
    }
    std::vector<std::unique_ptr<Running>> kept;
    kept.reserve(mRunning.size());
    for (size_t i = 0; i < mRunning.size(); ++i) {
        // Entries from count on have no keep flag, so the index test must come first.
        if (i >= count || keep[i])
            kept.push_back(std::move(mRunning[i]));
    }
    mRunning.swap(kept);
}

void RoutineRunner::ResumeFrame() {
    Resume(false);
}

void RoutineRunner::ResumeEndOfFrame() {
    Resume(true);
}

}  // namespace vt
