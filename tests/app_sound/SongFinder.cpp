/*
 * Locates a short waveform inside a longer recording and says how well it matches there. A single
 * FFT pass scores every lag of the clamped window in float, which is cheap but rounded. The lags
 * around the winner are then summed directly in double precision, and a parabola gives the
 * fraction of a sample. The reported score comes from the direct sum, the runner-up from the FFT
 * scores.
 */
#include "app_sound/SongFinder.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>

namespace vt::test {
namespace {

int PowerOfTwoAtLeast(long size) {
    int n = 1;
    while (n < size)
        n *= 2;
    return n;
}

// The correlation at one lag, in double precision.
double Correlation(const std::vector<float>& recording, const std::vector<float>& piece, long lag) {
    // Silence on either side gives 0 instead of a division by zero. The caller must keep lag plus
    // the piece's length within the recording.
    double xy = 0, yy = 0, xx = 0;
    for (size_t i = 0; i < piece.size(); ++i) {
        const double y = recording[static_cast<size_t>(lag) + i];
        xy += y * piece[i];
        yy += y * y;
        xx += static_cast<double>(piece[i]) * piece[i];
    }
    return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
}

}  // namespace

SongFinder::Found SongFinder::Find(const std::vector<float>& piece, long from, long to) const {
    const long size = static_cast<long>(piece.size());
    from = std::max(0L, from);
    // The last lag still leaves room for the whole piece. A recording shorter than the piece makes
    // this negative, so the default Found with index -1 comes back.
    to = std::min(to, static_cast<long>(mRecording.size()) - size);
    if (size == 0 || to <= from)
        return {};
    const long span = to - from + size;
    // With n no smaller than the span, the circular correlation doesn't wrap at the lags read
    // below. The span is at least 2 here, so n is even, as kiss_fftr requires.
    const int n = PowerOfTwoAtLeast(span);
    std::vector<float> a(static_cast<size_t>(n), 0), b(static_cast<size_t>(n), 0);
    std::copy(mRecording.begin() + from, mRecording.begin() + from + span, a.begin());
    std::copy(piece.begin(), piece.end(), b.begin());
    std::vector<kiss_fft_cpx> fa(static_cast<size_t>(n / 2 + 1)), fb(fa.size());
    kiss_fftr_cfg forward = kiss_fftr_alloc(n, 0, nullptr, nullptr);
    kiss_fftr_cfg inverse = kiss_fftr_alloc(n, 1, nullptr, nullptr);
    kiss_fftr(forward, a.data(), fa.data());
    kiss_fftr(forward, b.data(), fb.data());
    // Multiplying by the conjugate gives correlation; the plain product would give convolution.
    for (size_t i = 0; i < fa.size(); ++i) {
        const std::complex<float> product = std::complex<float>(fa[i].r, fa[i].i) *
                                            std::conj(std::complex<float>(fb[i].r, fb[i].i));
        fa[i] = {product.real(), product.imag()};
    }
    std::vector<float> cross(static_cast<size_t>(n));
    kiss_fftri(inverse, fa.data(), cross.data());
    kiss_fftr_free(forward);
    kiss_fftr_free(inverse);

    // The recording's energy under the piece at each lag, for the normalisation.
    std::vector<double> energy(static_cast<size_t>(span + 1), 0);
    for (long i = 0; i < span; ++i)
        energy[static_cast<size_t>(i + 1)] =
            energy[static_cast<size_t>(i)] +
            static_cast<double>(a[static_cast<size_t>(i)]) * a[static_cast<size_t>(i)];
    double pieceEnergy = 0;
    for (float v : piece)
        pieceEnergy += static_cast<double>(v) * v;
    std::vector<double> score(static_cast<size_t>(to - from + 1), 0);
    for (long lag = 0; lag <= to - from; ++lag) {
        // Running sums give each lag's energy in one subtraction: for size 3 and lag 2, energy[5]
        // - energy[2] covers samples 2, 3 and 4.
        const double e = energy[static_cast<size_t>(lag + size)] - energy[static_cast<size_t>(lag)];
        // kiss_fftri leaves its result scaled by n, hence the division.
        score[static_cast<size_t>(lag)] =
            e > 0 && pieceEnergy > 0
                ? cross[static_cast<size_t>(lag)] / n / std::sqrt(e * pieceEnergy)
                : 0;
    }
    const long best = std::max_element(score.begin(), score.end()) - score.begin();
    Found found;
    constexpr long kApart = 960;  // 20 ms at 48 kHz
    for (long lag = 0; lag < static_cast<long>(score.size()); ++lag) {
        if (std::abs(lag - best) > kApart)
            found.runnerUp = std::max(found.runnerUp, score[static_cast<size_t>(lag)]);
    }
    // Exactly, around the best lag, then a parabola through the best and its neighbours.
    long exact = from + best;
    double top = -2;
    for (long lag = std::max(from, from + best - 8); lag <= std::min(to, from + best + 8); ++lag) {
        const double c = Correlation(mRecording, piece, lag);
        if (c > top) {
            top = c;
            exact = lag;
        }
    }
    double fraction = 0;
    if (exact > from && exact < to) {
        const double left = Correlation(mRecording, piece, exact - 1);
        const double right = Correlation(mRecording, piece, exact + 1);
        const double bend = left - 2 * top + right;
        // Only a downward bend has a peak. With left 0.90, top 0.95 and right 0.94, bend is -0.06
        // and the fraction 0.33, towards the higher neighbour.
        if (bend < 0)
            fraction = std::clamp(0.5 * (left - right) / bend, -0.5, 0.5);
    }
    found.index = static_cast<double>(exact) + fraction;
    found.score = top;
    return found;
}

}  // namespace vt::test
