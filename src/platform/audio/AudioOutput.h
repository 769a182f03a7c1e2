#pragma once

#include <cstdint>
#include <string>

namespace vt {

// The sound card as the game sees it: its name (a calibration is kept per output, since each
// has its own delay) and how far the listener has got. The mixer counts what it has rendered;
// the card takes that and holds some of it before it is heard, so what is heard is what the card
// has taken less what it still holds. A backend installs its output as an engine service
// (engine.FindService<AudioOutput>()); none is installed when the game runs without sound.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // The output's name as the system gives it; "default" when it has none.
    virtual std::string name() const = 0;
    // Output frames heard so far, counted as the mixer counts its rendered frames.
    virtual int64_t playedFrames() const = 0;
    virtual int frequency() const = 0;
};

}  // namespace vt
