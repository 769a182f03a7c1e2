#include "app/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/LatencyCalibration.h"
#include "platform/audio/AudioClip.h"

namespace vt {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = SoundBank::kRate;

// The effects sit under the music. A song at the game's loudness peaks at about -6 to -9 dBFS
// in a typical moment (the quietest, Fur Elise, at -8.8); every effect peaks at least 6 dB
// lower, and the sounds of every pass (the near-miss chime comes twice a second) lower still.
constexpr double kEventPeak = 0.16;  // -15.9 dBFS
constexpr double kPassPeak = 0.12;   // -18.4 dBFS

// A sound being written, in floats of full scale 1.
class Track {
public:
    explicit Track(double seconds)
        : mSamples(static_cast<size_t>(std::ceil(seconds * kRate)), 0.0) {}

    size_t size() const { return mSamples.size(); }
    double& at(size_t i) { return mSamples[i]; }

    // A tone from start for a while whose pitch glides exponentially from one frequency to
    // another, made of the given harmonic amplitudes, under a quick attack and an exponential
    // decay with the time constant tau.
    void Tone(double start, double seconds, double fromHz, double toHz, double amplitude,
              double tau, const std::vector<double>& harmonics = {1}) {
        double phase = 0;
        const size_t first = Index(start);
        const size_t count = std::min(Index(seconds), size() - std::min(first, size()));
        for (size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double hz =
                fromHz == toHz ? fromHz : fromHz * std::pow(toHz / fromHz, t / seconds);
            phase += 2 * kPi * hz / kRate;
            double value = 0;
            for (size_t h = 0; h < harmonics.size(); ++h)
                value += harmonics[h] * std::sin(phase * static_cast<double>(h + 1));
            mSamples[first + i] += amplitude * Envelope(t, seconds, tau) * value;
        }
    }

    // A bell: partials at inharmonic ratios, the higher ones dying sooner.
    void Bell(double start, double hz, double amplitude, double tau) {
        static constexpr double kRatios[] = {1, 2.0, 2.76, 5.4};
        static constexpr double kLevels[] = {1, 0.35, 0.25, 0.08};
        for (size_t i = 0; i < 4; ++i)
            Tone(start, tau * 5, hz * kRatios[i], hz * kRatios[i], amplitude * kLevels[i],
                 tau / (1 + static_cast<double>(i)));
    }

    // Noise through a one-pole low-pass filter whose corner glides from one frequency to another,
    // under the same envelope as a tone.
    void Noise(double start, double seconds, double fromHz, double toHz, double amplitude,
               double tau) {
        double low = 0;
        const size_t first = Index(start);
        const size_t count = std::min(Index(seconds), size() - std::min(first, size()));
        for (size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double hz = fromHz * std::pow(toHz / fromHz, t / seconds);
            const double share = 1 - std::exp(-2 * kPi * hz / kRate);
            low += share * (NextNoise() - low);
            mSamples[first + i] += amplitude * Envelope(t, seconds, tau) * low;
        }
    }

    // Scales the sound to the given peak and converts it to 16-bit samples.
    AudioClip::Samples Finish(double peak) const {
        double loudest = 0;
        for (double value : mSamples)
            loudest = std::max(loudest, std::abs(value));
        const double gain = loudest > 0 ? peak / loudest : 0;
        AudioClip::Samples samples;
        samples.reserve(mSamples.size());
        for (double value : mSamples) {
            const double scaled = std::clamp(value * gain, -1.0, 1.0) * 32767.0;
            samples.push_back(static_cast<int16_t>(std::lround(scaled)));
        }
        return samples;
    }

private:
    static size_t Index(double seconds) {
        return static_cast<size_t>(std::max(0.0, seconds) * kRate);
    }
    // A 2 ms rise, the decay, and a 5 ms fade at the end, so that nothing starts or stops with a
    // click.
    static double Envelope(double t, double seconds, double tau) {
        constexpr double kRise = 0.002;
        constexpr double kFade = 0.005;
        const double rise = std::min(1.0, t / kRise);
        const double fade = std::clamp((seconds - t) / kFade, 0.0, 1.0);
        return rise * fade * std::exp(-t / tau);
    }
    // The same noise every time, so that every run sounds alike.
    double NextNoise() {
        mNoise = mNoise * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(mNoise >> 11) / static_cast<double>(1ull << 52) - 1.0;
    }

    std::vector<double> mSamples;
    uint64_t mNoise = 0x9e3779b97f4a7c15ull;
};

std::shared_ptr<AudioClip> Make(const char* name, double seconds, double peak,
                                const std::function<void(Track&)>& write) {
    Track track(seconds);
    write(track);
    return AudioClip::Create(name, track.Finish(peak), 1, SoundBank::kRate);
}

// A soft square: odd harmonics falling away fast.
const std::vector<double> kSoftSquare{1, 0, 0.22, 0, 0.08};
const std::vector<double> kBuzz{1, 0.5, 0.33, 0.25, 0.2, 0.16};

}  // namespace

std::shared_ptr<AudioClip> SoundBank::Coin() {
    static const auto clip = Make("coin", 0.36, kPassPeak, [](Track& track) {
        track.Tone(0, 0.085, 987.8, 987.8, 0.7, 0.2, kSoftSquare);        // B5
        track.Tone(0.075, 0.285, 1318.5, 1318.5, 0.8, 0.1, kSoftSquare);  // E6
    });
    return clip;
}

std::shared_ptr<AudioClip> SoundBank::Hit() {
    // The knock alone sits where the music's bass is and goes unheard: a falling buzz and a
    // crunch in the middle of the range make it unmistakable.
    static const auto clip = Make("hit", 0.3, kEventPeak, [](Track& track) {
        track.Tone(0, 0.3, 190, 55, 0.6, 0.07);
        track.Tone(0, 0.26, 520, 260, 0.55, 0.09, kBuzz);
        track.Noise(0, 0.14, 5000, 900, 1.1, 0.03);
    });
    return clip;
}

std::shared_ptr<AudioClip> SoundBank::Crash() {
    static const auto clip = Make("crash", 1.1, kEventPeak, [](Track& track) {
        track.Tone(0, 1.1, 85, 30, 1, 0.25);
        track.Noise(0, 1.1, 7000, 300, 1.6, 0.3);
        // Pieces hitting the road after the blast.
        for (double at : {0.12, 0.21, 0.27, 0.38, 0.46, 0.6})
            track.Noise(at, 0.06, 5000, 1500, 0.5 * (1 - at), 0.012);
    });
    return clip;
}

std::shared_ptr<AudioClip> SoundBank::Star() {
    static const auto clip = Make("star", 0.95, kEventPeak, [](Track& track) {
        track.Bell(0, 1046.5, 0.6, 0.16);     // C6
        track.Bell(0.07, 1318.5, 0.6, 0.16);  // E6
        track.Bell(0.14, 1568.0, 0.7, 0.17);  // G6
        track.Bell(0.21, 2093.0, 0.5, 0.16);  // C7
        track.Tone(0.14, 0.8, 3136, 3136, 0.08, 0.25);
    });
    return clip;
}

std::shared_ptr<AudioClip> SoundBank::Counting() {
    // Eight ticks 0.05 s apart, each over long before the next: the loop has no seam.
    static const auto clip = Make("counting", 0.4, kPassPeak, [](Track& track) {
        for (int i = 0; i < 8; ++i) {
            const double hz = i % 2 ? 2400 : 2750;
            track.Tone(i * 0.05, 0.02, hz, hz * 0.9, 1, 0.004, {1, 0, 0.3});
        }
    });
    return clip;
}

std::shared_ptr<AudioClip> SoundBank::Attack() {
    static const auto clip = Make("attack", 0.55, kEventPeak, [](Track& track) {
        track.Tone(0, 0.4, 1900, 160, 0.6, 0.14, {1, 0.5, 0.3, 0.2});
        track.Tone(0, 0.55, 95, 38, 1, 0.18);
        track.Noise(0, 0.35, 9000, 800, 0.6, 0.06);
    });
    return clip;
}

std::shared_ptr<AudioClip> SoundBank::CalibrationClicks() {
    static const auto clip =
        Make("calibration", LatencyCalibration::Length(), kEventPeak, [](Track& track) {
            for (int beat = 0; beat < LatencyCalibration::kBeats; ++beat)
                track.Tone(LatencyCalibration::BeatTime(beat), 0.04, 2000, 2000, 1, 0.008);
        });
    return clip;
}

}  // namespace vt
