#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vt {

// Where the sound is: the output frame the listener hears at a moment of the backend's clock
// (Backend::Now: the monotonic clock on a real backend, the virtual clock headless). Frames are
// counted as the mixer counts its rendered frames. Between two timestamps the output plays at its
// frequency: the frame heard at time t is frame + (t - seconds) x frequency.
struct AudioTimestamp {
    int64_t frame = 0;
    double seconds = 0;
    // True when the platform said it (the sound server's own latency, the audio context's output
    // time); false when the output estimated it from the timing of its callbacks and buffers.
    bool measured = false;
};

// The sound card as the game sees it: its name (a calibration is kept per output, since each
// has its own delay) and where the listener is. The mixer counts what it has rendered; the card
// takes that and holds some of it before it is heard. A backend installs its output as an engine
// service (engine.FindService<AudioOutput>()); none is installed when the game runs without sound.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // The name of the output actually playing, as the system gives it; "default" when it has
    // none. It may change while the game runs (another sink, a headset plugged in).
    virtual std::string name() const = 0;
    virtual int frequency() const = 0;
    // The latest timestamp; none from an output that tells nothing of its delay (the headless
    // one, a run in lockstep with fixed frames): the game then assumes its own latency on top of
    // what the mixer has rendered.
    virtual std::optional<AudioTimestamp> timestamp() const = 0;
    // Times the output ran out of samples and played a gap.
    virtual int64_t underruns() const { return 0; }
};

}  // namespace vt
