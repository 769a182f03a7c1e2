#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "content/BinaryContentHeader.h"
#include "content/BinaryContentHelper.h"
#include "content/BinaryContentTempoMap.h"
#include "content/BinaryContentTrack.h"

namespace vt {

// A Standard MIDI File (format 0, 1 or 2) read into memory: its header, every track with every
// event, and each event's time in seconds on the song's time line. Reading checks every
// length against what is left of the bytes before it takes anything, so a damaged or hostile
// file ends with a reason in LoadError(), never with a read past the end.
//
// The tempo map: in formats 0 and 1 a tempo change on any track applies to all tracks, as the
// synthesiser that renders the audio plays it. In format 2 every track is a sequence of its
// own and keeps its own tempo.
class BinaryContentFile {
public:
    static constexpr std::uint32_t SampleRate = 44100;  // the rate of sampleTime

    std::uint32_t BPM = 120;      // the song's first tempo, in beats a minute
    std::uint32_t MPQN = 500000;  // the song's first tempo, in microseconds a quarter note
    BinaryContentHeader mheader;
    std::vector<BinaryContentTrack> tracks;
    BinaryContentTrack combinedTrack;  // empty until CombineTracks()

    BinaryContentFile() = default;
    explicit BinaryContentFile(std::span<const std::uint8_t> data);

    // Replaces whatever was read before. False with a reason in LoadError() when the bytes are
    // not a complete, well-formed MIDI file; the model is then empty.
    bool loadStream(std::span<const std::uint8_t> stream);
    bool IsLoaded() const { return mLoaded; }
    const std::string& LoadError() const { return mError; }

    // Merges every track into combinedTrack in time order (events of equal time keep their
    // track order), with one end of track after the last event.
    void CombineTracks();
    // Every event of the given channel kind or meta kind (None matches nothing), from the
    // tracks as read in track order (isRequireOriginal) or from the merged track.
    std::vector<BinaryContentEvent> getAllMidiEventsofType(
        BinaryContentHelper::MidiChannelEvent channelEvent,
        BinaryContentHelper::MidiMetaEvent metaEvent, bool isRequireOriginal);

    static int GetChannel(std::uint8_t status);
    // A variable-length number of at most four bytes at currentIndex. numOfBytes receives the
    // bytes it took, or 0 when the number runs past the end or over four bytes.
    static std::uint32_t ReadDeltaTime(std::span<const std::uint8_t> data, std::size_t currentIndex,
                                       int& numOfBytes);

    const std::vector<BinaryContentTrack>& Tracks() const { return tracks; }
    const BinaryContentTrack& CombinedTrack() const { return combinedTrack; }
    const BinaryContentHeader& MidiHeader() const { return mheader; }
    std::uint32_t MicroSecondsPerQuarterNote() const { return MPQN; }
    void MicroSecondsPerQuarterNote(std::uint32_t microseconds);

    // The time of a tick of the given track (the track matters in format 2 only).
    double Seconds(std::uint64_t tick, std::size_t track = 0) const;
    std::size_t TempoChangeCount() const { return mTempoChanges; }

private:
    bool Fail(std::string reason);
    bool ReadHeader(std::span<const std::uint8_t> stream, std::size_t& headerEnd, int& trackCount);
    bool ReadTracks(std::span<const std::uint8_t> stream, std::size_t position, int trackCount,
                    std::vector<std::vector<BinaryContentTempoMap::Change>>& tempos);
    void BuildTempoMaps(std::vector<std::vector<BinaryContentTempoMap::Change>> tempos);
    bool TimeEvents();

    std::vector<BinaryContentTempoMap> mTempoMaps;  // one, or one per track in format 2
    std::size_t mTempoChanges = 0;
    std::string mError;
    bool mLoaded = false;
};

}  // namespace vt
