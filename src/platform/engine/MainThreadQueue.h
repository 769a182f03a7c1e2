#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace vt {

// The one way for worker threads (transfers, decoding, service answers) to reach the game: they
// post work here and the frame loop runs it on the main thread, once per frame, in posting order.
class MainThreadQueue {
public:
    void Post(std::function<void()> work);
    // Runs everything posted before this call; work posted while it runs waits for the next frame.
    void Drain();
    bool Empty() const;

private:
    mutable std::mutex mMutex;
    std::vector<std::function<void()>> mWork;
};

}  // namespace vt
