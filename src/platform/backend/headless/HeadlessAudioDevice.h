#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/WavWriter.h"

namespace vt {

class Engine;

// The sound card of the headless backend: it plays nothing, but takes from the mixer exactly the
// samples that the virtual clock's frames cover, at the start of each frame (before input, the
// main-thread queue and Update). N frames of 1/60 s at 44100 Hz take exactly N x 735 samples;
// a frame length that is not a whole number of samples carries the remainder to the next
// frame. So, seen from Update, a source started n frames ago has played exactly n frames' worth.
// What it takes can go to a WAV file, to listen to a run afterwards.
class HeadlessAudioDevice : public AudioOutput {
public:
    std::string name() const override { return "default"; }
    // The mixer's output rate while this device drives it.
    int frequency() const override { return mFrequency; }
    void SetFrequency(int frequency) { mFrequency = frequency; }
    // It tells nothing of a delay: the game assumes its own, so that a headless run keeps the
    // timing a real output with that delay would have.
    std::optional<AudioTimestamp> timestamp() const override { return std::nullopt; }

    // Writes every sample taken from now on to a 16-bit stereo WAV file; false (and a log line)
    // if it cannot be created. The file is complete after StopWriting or when the device goes.
    bool WriteToWav(const std::string& path);
    void StopWriting() { mWav.Close(); }

    int64_t framesConsumed() const { return mConsumed; }
    // The samples taken in the last frame, interleaved stereo.
    const std::vector<int16_t>& lastBlock() const { return mBlock; }

    // Backend side: takes the samples that seconds of the virtual clock cover.
    void Advance(Engine& engine, double seconds);

private:
    WavWriter mWav;
    std::vector<int16_t> mBlock;
    double mExact = 0;  // frames owed since start, unrounded
    int64_t mConsumed = 0;
    int mFrequency = 44100;
};

}  // namespace vt
