/*
 * Computes magnitude spectra with kissfft's real transform. The constructor tabulates the window
 * and derives the scale from its sum; Analyze then windows the caller's samples in place, so the
 * input must be filled afresh before each call.
 */
#include "platform/audio/SpectrumAnalyzer.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <numbers>

// Analyze passes a plain float buffer as kissfft's complex output, which needs a complex value to
// be exactly two floats.
static_assert(sizeof(kiss_fft_cpx) == 2 * sizeof(float), "kissfft must be built for float");

namespace vt {
namespace {

double WindowAt(FFTWindow window, int n, int size) {
    const double x = 2 * std::numbers::pi * n / (size - 1);
    switch (window) {
        case FFTWindow::Rectangular:
            return 1;
        case FFTWindow::Triangle:
            // Peaks midway between the two middle samples: for size 128, n = 0 gives 0 and n = 63
            // gives about 0.992.
            return 1 - std::abs((n - (size - 1) / 2.0) / ((size - 1) / 2.0));
        case FFTWindow::Hamming:
            return 0.54 - 0.46 * std::cos(x);
        case FFTWindow::Hanning:
            return 0.5 - 0.5 * std::cos(x);
        case FFTWindow::Blackman:
            return 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x);
        case FFTWindow::BlackmanHarris:
            return 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) -
                   0.01168 * std::cos(3 * x);
    }
    return 1;
}

}  // namespace

SpectrumAnalyzer::SpectrumAnalyzer(int bins, FFTWindow window)
    : mBins(bins),
      mWindowKind(window),
      mConfig(kiss_fftr_alloc(2 * bins, 0, nullptr, nullptr)),
      mWindow(2 * bins),
      mInput(2 * bins),
      mOutput(2 * (bins + 1)) {
    double sum = 0;
    for (int n = 0; n < 2 * bins; ++n) {
        mWindow[n] = static_cast<float>(WindowAt(window, n, 2 * bins));
        sum += mWindow[n];
    }
    // With 64 bins and a rectangular window the sum is 128 and the scale 1/64.
    mScale = static_cast<float>(2 / sum);
}

SpectrumAnalyzer::~SpectrumAnalyzer() {
    kiss_fftr_free(mConfig);
}

void SpectrumAnalyzer::Analyze(std::span<float> out) {
    for (size_t i = 0; i < mInput.size(); ++i)
        mInput[i] *= mWindow[i];
    kiss_fftr(mConfig, mInput.data(), reinterpret_cast<kiss_fft_cpx*>(mOutput.data()));
    // The transform gives bins + 1 values; the last, at half the sample rate, is left out. A
    // shorter out gets the lowest bins.
    const size_t count = std::min(out.size(), static_cast<size_t>(mBins));
    for (size_t k = 0; k < count; ++k) {
        const float re = mOutput[2 * k];
        const float im = mOutput[2 * k + 1];
        out[k] = mScale * std::sqrt(re * re + im * im);
    }
}

}  // namespace vt
