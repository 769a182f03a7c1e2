#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/audio/AudioBus.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/FFTWindow.h"
#include "platform/engine/Component.h"

namespace vt {

class Mixer;
class MixerVoice;
class SpectrumAnalyzer;

// Plays a clip on a scene object: the song, a preview, a sound effect. Play starts the clip at
// its playback position (the beginning unless time was set), PlayDelayed starts it a number of
// seconds later counted on the mixer's clock, exact to the sample (see Mixer). Pause keeps the
// position and what is left of a delay; Stop goes back to the beginning. The position (time)
// is what the mixer has rendered of the clip; a clip at another rate than the device's is
// resampled, and time stays in seconds of the clip. Audio does not follow the time scale: the
// game pauses its sources itself. A source whose object is disabled stops, as does one whose
// clip ends without loop.
class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return mClip; }
    // A new clip stops the source and puts it at the clip's beginning.
    void SetClip(std::shared_ptr<AudioClip> clip);

    // Playing a paused source resumes it; playing a playing one starts it again from the start,
    // or from the position set since it last started.
    void Play() { PlayDelayed(0); }
    void PlayDelayed(double seconds);
    void Pause();
    void UnPause();
    void Stop();
    // True from Play until Stop, Pause or the clip's end, including while a delay runs.
    bool isPlaying() const;

    // Playback position in seconds of the clip, and in its frames.
    double time() const;
    void SetTime(double seconds);
    int64_t timeSamples() const;
    void SetTimeSamples(int64_t frame);
    // The position, in seconds of the clip, that sounds at an output frame on the mixer's count
    // (Mixer::HeardFrame: the one heard now): the position less the time from that frame to what
    // is rendered, as the clip plays at its own speed; before a delayed start, the start position
    // less the wait that is left (below it, negative before a start from 0). A paused or stopped
    // source gives its position.
    double TimeAtFrame(double outputFrame) const;

    float volume() const;
    void SetVolume(float volume);  // 0..1
    // The group the source plays in (effects unless set), whose gain the mixer applies on top.
    AudioBus bus() const;
    void SetBus(AudioBus bus);
    bool loop() const;
    void SetLoop(bool loop);

    // The spectrum of what this source played most recently, as it is heard now (where the output
    // says how much it holds): bins.size() magnitudes (a power of
    // two, 64 to 8192) of a real FFT over the last 2 x bins samples of one channel of the clip,
    // windowed and scaled so that a tone of amplitude a (full scale 1) that falls on a bin reads
    // about a there, volume included. Bin k covers k x rate / (2 x bins) Hz at the clip's rate.
    // A source that is not sounding gives zeros.
    void GetSpectrumData(std::span<float> bins, int channel, FFTWindow window);
    std::vector<float> GetSpectrumData(int bins, int channel, FFTWindow window);

protected:
    void OnDisable() override { Stop(); }

private:
    Mixer& mixer();
    std::unique_lock<std::mutex> LockVoice() const;
    // The last 2 x bins samples of a channel as played, oldest first; false if none sound.
    bool GatherRecent(std::span<float> recent, int channel);

    std::shared_ptr<AudioClip> mClip;
    std::unique_ptr<MixerVoice> mVoice;
    std::unique_ptr<SpectrumAnalyzer> mAnalyzer;
    Mixer* mMixer = nullptr;
    bool mSeekedSinceStart = false;
};

}  // namespace vt
