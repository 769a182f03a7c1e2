#pragma once

namespace vt {

// A rumble of the player's controller or device: strength 0..1 for a number of seconds. The
// window's backend installs one that reaches the open game controllers
// (engine.FindService<Rumble>()); the headless backend installs one that only records.
class Rumble {
public:
    virtual ~Rumble() = default;
    virtual void Play(float strength, double seconds) = 0;
};

}  // namespace vt
