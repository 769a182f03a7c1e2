#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/engine/Engine.h"

namespace vt::test {

// Runs frames of the engine, with short real pauses (transfers move in real time on their worker),
// until the condition holds or the wall-clock limit has passed; whether it came to hold.
inline bool RunFramesUntil(Engine& engine, const std::function<bool()>& condition,
                           std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        engine.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs frames for a stretch of wall-clock time, for checks that something does not happen.
inline void RunFramesFor(Engine& engine, std::chrono::milliseconds time) {
    RunFramesUntil(
        engine, [] { return false; }, time);
}

}  // namespace vt::test
