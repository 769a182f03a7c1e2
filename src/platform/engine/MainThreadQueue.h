#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/engine/PendingWork.h"

namespace vt {

// The one way for worker threads (transfers, decoding, service answers) to reach the game: they
// post work here and the frame loop runs it on the main thread, once per frame, in posting order.
class MainThreadQueue {
public:
    void Post(std::function<void()> work);
    // Runs everything posted before this call; work posted while it runs waits for the next frame.
    void Drain();
    bool Empty() const;

    // A worker's promise of an answer the game waits for, made when the work is handed over.
    PendingWork Expect();
    // Promises made and neither kept nor dropped yet.
    int pendingWork() const;
    // Blocks until no promise is open: every answer owed so far has been posted or left for the
    // next frame's hand-over.
    void WaitForPendingWork() const;

private:
    mutable std::mutex mMutex;
    std::vector<std::function<void()>> mWork;
    std::shared_ptr<PendingWork::Count> mPending = std::make_shared<PendingWork::Count>();
};

}  // namespace vt
