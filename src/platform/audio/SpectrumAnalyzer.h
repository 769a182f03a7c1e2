#pragma once

#include <span>
#include <vector>

#include "platform/audio/FFTWindow.h"

struct kiss_fftr_state;

namespace vt {

// Turns the last 2 x N samples of a signal into N magnitudes of a windowed real FFT (kissfft).
// The window, the transform's set-up and the buffers are made once for one size and window, so
// that a spectrum every frame allocates nothing. Magnitudes are scaled by 2 / (sum of the
// window), so a sine of amplitude a that falls on a bin reads a there.
class SpectrumAnalyzer {
public:
    static bool IsValidSize(int bins) {
        return bins >= 64 && bins <= 8192 && (bins & (bins - 1)) == 0;
    }

    SpectrumAnalyzer(int bins, FFTWindow window);
    SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
    SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;
    ~SpectrumAnalyzer();

    int bins() const { return mBins; }
    FFTWindow window() const { return mWindowKind; }
    // Where the caller puts the 2 x bins samples, oldest first, before Analyze.
    std::span<float> input() { return mInput; }
    // Writes bins() magnitudes of the samples in input() (which it overwrites).
    void Analyze(std::span<float> out);

private:
    int mBins;
    FFTWindow mWindowKind;
    kiss_fftr_state* mConfig;
    std::vector<float> mWindow;
    std::vector<float> mInput;
    std::vector<float> mOutput;  // bins + 1 complex values, real and imaginary parts
    float mScale = 1;
};

}  // namespace vt
