#pragma once

#include <memory>

namespace vt {

class AudioClip;

// The game's sound effects, synthesised in code: mono, 44.1 kHz, each short, peaking well under
// the music's typical level and starting and ending in silence, so that none of them clicks. Each
// is made the first time it is asked for and the same clip is handed out from then on. The counting
// ticks are made to loop without a seam (for the result's count-up, with the source's loop switched
// on).
class SoundBank {
public:
    static constexpr int kRate = 44100;

    // A bright two-note chime: a perfect pass, a collected coin.
    static std::shared_ptr<AudioClip> Coin();
    // A knock, a falling buzz and a crunch: the rider loses a life.
    static std::shared_ptr<AudioClip> Hit();
    // A boom and rattling debris: the rider's crash.
    static std::shared_ptr<AudioClip> Crash();
    // A rising bell arpeggio: a star is earned.
    static std::shared_ptr<AudioClip> Star();
    // Quick ticks, 0.4 s to the loop.
    static std::shared_ptr<AudioClip> Counting();
    // A falling plasma zap with a thump: the boss's shot lands.
    static std::shared_ptr<AudioClip> Attack();
    // The tap-along's track: a short click on every beat of the calibration, each starting on
    // its sample.
    static std::shared_ptr<AudioClip> CalibrationClicks();
};

}  // namespace vt
