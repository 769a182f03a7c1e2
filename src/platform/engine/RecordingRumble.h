#pragma once

#include <vector>

#include "platform/engine/Rumble.h"

namespace vt {

// The rumble of a run without a device: it keeps every request, for tests and the headless
// report to see what a player would have felt.
class RecordingRumble : public Rumble {
public:
    struct Request {
        float strength;
        double seconds;
    };

    void Play(float strength, double seconds) override { mRequests.push_back({strength, seconds}); }
    const std::vector<Request>& requests() const { return mRequests; }
    void Clear() { mRequests.clear(); }

private:
    std::vector<Request> mRequests;
};

}  // namespace vt
