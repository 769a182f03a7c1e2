#pragma once

#include <vector>

namespace vt::test {

// Finds where a piece of a song sounds in a recording, by the waveform: the normalised
// correlation of the piece with the recording at every lag of a search window, computed by FFT,
// its best lag then refined to a fraction of a sample. Two seconds of a song's waveform hold
// enough of its melody that no other place of the song looks like them, as a regular rhythm's
// beats or loudness would.
class SongFinder {
public:
    struct Found {
        double index = -1;    // where the piece's first sample sounds in the recording
        double score = 0;     // the normalised correlation there (1: the same waveform)
        double runnerUp = 0;  // the best score more than 20 ms away from it
    };

    explicit SongFinder(const std::vector<float>& recording) : mRecording(recording) {}

    // Searches the recording from sample from to sample to (the piece's first sample).
    Found Find(const std::vector<float>& piece, long from, long to) const;

private:
    const std::vector<float>& mRecording;
};

}  // namespace vt::test
