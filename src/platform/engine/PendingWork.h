#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace vt {

// A worker thread's promise of an answer that the game waits for: a decode, a transfer, a file
// read. It is made on the main thread when the work is handed over (MainThreadQueue::Expect) and
// ends once the answer has been posted to the main-thread queue or left where the start of the
// next frame hands it over (Done), or when the work is dropped (destruction). The headless
// backend holds its clock while any promise of its engine is open, so that how fast the machine
// decodes or reads never shows in a run's game time. Done may be called from any thread and more
// than once; only the first call counts.
class PendingWork {
public:
    // The open promises of one queue, shared with them so that a promise may outlive its queue.
    struct Count {
        std::mutex mutex;
        std::condition_variable none;
        int open = 0;
    };

    PendingWork() = default;  // promises nothing
    // Opens a promise counted in count.
    explicit PendingWork(std::shared_ptr<Count> count);
    PendingWork(PendingWork&& other) noexcept;
    PendingWork& operator=(PendingWork&& other) noexcept;
    PendingWork(const PendingWork&) = delete;
    PendingWork& operator=(const PendingWork&) = delete;
    ~PendingWork() { Done(); }

    void Done();
    bool open() const { return mOpen.load(); }

private:
    std::shared_ptr<Count> mCount;
    std::atomic<bool> mOpen{false};
};

}  // namespace vt
