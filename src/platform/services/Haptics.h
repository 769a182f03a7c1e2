#pragma once

#include <functional>

namespace vt {

class Engine;

// A short haptic pulse where the device has one. The window's backend provides the pulse; without
// one (headless, no device) a vibration only counts.
class Haptics {
public:
    using Pulse = std::function<void()>;

    Haptics() = default;
    explicit Haptics(Engine&) {}

    void Vibrate() {
        ++mCount;
        if (mPulse)
            mPulse();
    }
    void SetPulse(Pulse pulse) { mPulse = std::move(pulse); }
    int count() const { return mCount; }

private:
    Pulse mPulse;
    int mCount = 0;
};

}  // namespace vt
