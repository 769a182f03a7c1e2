#pragma once

namespace vt {

// The window laid over the samples before a spectrum is taken. A plain cut (Rectangular) smears
// a tone over many bins; Blackman keeps a tone's energy within a few bins at the cost of a wider
// peak, which is what a loudness effect wants.
enum class FFTWindow { Rectangular, Triangle, Hamming, Hanning, Blackman, BlackmanHarris };

}  // namespace vt
